// SPDX-License-Identifier: GPL-3.0-or-later
#include "editfield.h"

namespace editfield {

// A line edit lays out its whole text, not only the few dozen characters it
// shows, and walks that layout again for every blink of the cursor; when it
// cuts an over-long paste to its bound it copies the kept part once for each
// character kept, so a paste costs the square of the bound. Without a bound a
// pasted 10 MB froze the window for seconds, took half a gigabyte and kept a
// core busy while the field had the focus. Qt's own 32767 still makes a 10 MB
// paste cost up to a tenth of a second on a fast machine and a blink six to
// nine milliseconds. At 4096 the paste, a blink and the check that copies the
// name into its label each cost a few milliseconds, and no right answer (six
// characters at most) or name a pupil would type comes anywhere near it.
void limitLength(QLineEdit *edit)
{
    edit->setMaxLength(maximumLength);
}

} // namespace editfield
