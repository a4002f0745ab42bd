# SPDX-License-Identifier: GPL-3.0-or-later
"""What the project's Python tests share: a throw-away desktop and the
processes started on it (session), what they assert (checks), the pupil's
road (road), the screen's pixels (screen) and the loop that runs the cases
of an entry point (runner). Importable with the tests/ folder on PYTHONPATH."""
