// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/screenfit.h"

#include "startup/desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace startup {
namespace {

bool fits(double scale, double desktopScale, QSize window, QSize available)
{
    const QMargins frame = frameAllowance * desktopScale;
    const int width = int(std::ceil(window.width() * scale)) + frame.left() + frame.right();
    const int height = int(std::ceil(window.height() * scale)) + frame.top() + frame.bottom();
    return width <= available.width() && height <= available.height();
}

// A tolerance for scales worked out through a division, where 1.25 may come
// out a hair either side of itself.
constexpr double slack = 1e-6;

} // namespace

double fittingScale(double desktopScale, QSize window, QSize availableDevicePixels)
{
    if (desktopScale <= 1 + slack ||
        fits(desktopScale, desktopScale, window, availableDevicePixels))
        return desktopScale;
    // The quarter steps below the desktop's scale, largest first, as desktops
    // offer them: each draws the pictures and the fonts crisply.
    for (int quarters = int(std::ceil(desktopScale * 4 - slack)) - 1; quarters > 4; --quarters) {
        const double scale = quarters / 4.0;
        if (fits(scale, desktopScale, window, availableDevicePixels))
            return scale;
    }
    return 1;
}

void fitScreen(QWidget *window, char *const *argv)
{
    // A Wayland compositor takes whole-numbered scales of a window's buffer
    // only and would resample one drawn at a smaller scale than its own,
    // blurring it; there the window keeps the desktop's scale.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const double running = screen->devicePixelRatio();
    const QSize available = (QSizeF(screen->availableGeometry().size()) * running).toSize();
    const double scale = fittingScale(running, window->sizeHint(), available);
    if (scale >= running - slack)
        return;
    // Qt multiplies its own global factor with the screen's; the new factor
    // takes the screen to the fitting scale. Every start lowers the scale, so
    // the restarts end.
    bool given = false;
    const double global = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    startAgainAtScale((given && global > 0 ? global : 1.0) * scale / running, argv);
    // Where the program cannot start again, the window is shown as it is.
}

} // namespace startup
