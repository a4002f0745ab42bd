// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace startup {

// Windows announces changed regional settings to every top-level window with
// WM_SETTINGCHANGE, which Qt does not pass on: from this call on, each such
// announcement reaches the program's windows as a LocaleChange event.
void watchRegionalSettings();

} // namespace startup
