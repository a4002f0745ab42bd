// SPDX-License-Identifier: GPL-3.0-or-later
// Every setting the program makes for itself on Linux, each with its reason,
// before and right after the application object exists: a runtime directory
// Qt need not create, no session bus of its own, one accessibility bridge, no
// OpenGL, which window system to use, and the scale a start anew runs at; and
// one plain line instead of Qt's abort when there is no desktop to show the
// window on, or when it goes away.
#include "startup/desktop.h"

#include "startup/faces.h"
#include "startup/screenfit.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace startup {
namespace {

// The one line a pupil or an administrator sees, Russian first. The program
// ends with the same exit code as after a normal run.
[[noreturn]] void leave(const std::string &line)
{
    std::fputs(("matematika: " + line + "\n").c_str(), stderr);
    std::fflush(stderr);
    // No static destructor runs: nothing of the program needs saving, and
    // tearing Qt down against a desktop that is gone is what crashes.
    _exit(0);
}

[[noreturn]] void leaveWithoutDesktop(const std::string &russianReason,
                                      const std::string &englishReason)
{
    leave("для программы нужен графический рабочий стол: " + russianReason +
          ". The program needs a graphical desktop: " + englishReason + ".");
}

bool privateDirectory(const std::string &path)
{
    struct stat info = {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 07777) == 0700;
}

// Where the runtime directory a process makes for itself below is reached:
// through a descriptor of its own.
constexpr char ownDescriptors[] = "/proc/self/fd/";

bool ownRuntimeDirectory(const QString &path)
{
    return path.startsWith(QLatin1String(ownDescriptors));
}

// Qt asks for the runtime directory while it starts (to learn whether it runs
// in a sandbox). Without XDG_RUNTIME_DIR it warns and creates one under the
// temporary directory, which outlives the run; given a directory that does not
// qualify, it creates it or changes its permissions.
void provideRuntimeDirectory()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // The one the login manager keeps for the user, when there is one.
    const std::string own = "/run/user/" + std::to_string(geteuid());
    if (privateDirectory(own)) {
        setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
        return;
    }
    // Otherwise a directory of this process alone: removed as soon as it is
    // made and reached through the descriptor that holds it, so that nothing
    // can ever be created in it and nothing is left when the process ends.
    const QByteArray temporary = qgetenv("TMPDIR");
    std::string name = (temporary.isEmpty() ? std::string("/tmp") : temporary.toStdString()) +
                       "/.matematika-XXXXXX";
    if (!mkdtemp(name.data()))
        return;
    const int held = open(name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    rmdir(name.c_str());
    if (held < 0)
        return;
    // The trailing dot makes Qt look at the directory, not at the link to it.
    const std::string path = ownDescriptors + std::to_string(held) + "/.";
    setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
}

// Without an address D-Bus looks for the session bus in the runtime directory
// and, finding none, starts a bus of its own, which writes under the home and
// outlives the run. Without a session bus there is no accessibility bus to
// find either, so nothing is lost by having none.
void avoidStartingABus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    struct stat info = {};
    const std::string bus = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString() + "/bus";
    if (stat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// On a GNOME desktop Qt draws through its GTK 3 platform theme, and GTK then
// loads its own accessibility bridge into the process, which leaves screen
// readers an empty window where Qt's bridge had the whole tree. GTK has
// nothing of its own to tell them: every box of the program is Qt's, and it
// opens none of the file, colour or font dialogs GTK would draw. Qt's own
// bridge does not read the variable. Set unconditionally, as the child
// processes it could reach are none.
void keepOneAccessibilityBridge()
{
    setenv("NO_AT_BRIDGE", "1", 1);
}

// The window draws through no OpenGL of its own. KDE Plasma's platform theme
// still makes a trial OpenGL context at start, for Qt Quick, which this
// program does not use; Mesa then writes its shader cache into the pupil's
// home. Without OpenGL on X the trial fails at once and nothing is written.
// A choice the user has made stands.
void keepOffOpenGL()
{
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

bool xServerAnswers()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// X comes first, in a Wayland session too, through XWayland: there the
// window manager frames a window of fixed size without a maximise button and
// the boxes can be centred on the screen, neither of which a Wayland client of
// Qt can do. A platform the user has chosen stands.
void chooseWindowSystem()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    const QByteArray display = qgetenv("DISPLAY");
    if (!display.isEmpty() && xServerAnswers()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return;
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return;
    }
    if (display.isEmpty())
        leaveWithoutDesktop("не задан ни DISPLAY, ни WAYLAND_DISPLAY",
                            "neither DISPLAY nor WAYLAND_DISPLAY is set");
    leaveWithoutDesktop("дисплей «" + display.toStdString() + "» не отвечает",
                        "display \"" + display.toStdString() + "\" does not answer");
}

// Qt's messages while it starts are held back: when it cannot open the desktop
// they would only bury the one line; when it can, they are passed on.
struct HeldMessage {
    QtMsgType type = QtDebugMsg;
    std::string file, function, category;
    int line = 0;
    QString text;
};

bool starting = true; // guarded by heldLock
std::atomic<xcb_connection_t *> xConnection = nullptr;
QtMessageHandler passOn = nullptr;
std::mutex heldLock;
std::vector<HeldMessage> held;

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt reports a broken X connection with a message and then calls exit(),
    // whose static destructors run on the dead connection.
    if (xcb_connection_t *connection = xConnection.load();
        connection && xcb_connection_has_error(connection))
        leave("связь с графическим рабочим столом прервалась, программа закрыта. The "
              "connection to the graphical desktop was lost; the program has ended.");
    {
        const std::lock_guard lock(heldLock);
        if (starting) {
            if (type == QtFatalMsg) {
                const std::string platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
                leaveWithoutDesktop("его не удалось открыть (" + platform + ")",
                                    "none could be opened (" + platform + ")");
            }
            held.push_back({type, context.file ? context.file : "",
                            context.function ? context.function : "",
                            context.category ? context.category : "", context.line, text});
            return;
        }
    }
    if (passOn)
        passOn(type, context, text);
}

} // namespace

void startAgainAtScale(double factor, char *const *argv)
{
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor, 'g', 17));
    // A runtime directory made for this process alone ends with it, as its
    // descriptor is not inherited; the new start makes its own.
    if (ownRuntimeDirectory(qEnvironmentVariable("XDG_RUNTIME_DIR")))
        unsetenv("XDG_RUNTIME_DIR");
    std::fflush(nullptr);
    execv("/proc/self/exe", argv);
}

void prepareDesktop()
{
    provideRuntimeDirectory();
    avoidStartingABus();
    keepOneAccessibilityBridge();
    keepOffOpenGL();
    chooseWindowSystem();
    preferOwnFaces();
    passOn = qInstallMessageHandler(handleMessage);
}

void desktopStarted()
{
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        xConnection = x11->connection();
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        messages.swap(held);
        starting = false;
    }
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        if (passOn)
            passOn(message.type, context, message.text);
    }
}

} // namespace startup
