// SPDX-License-Identifier: GPL-3.0-or-later
// A UI Automation client in a process of its own, as a screen reader on
// Windows is: it reads the window named on its command line through UIA and
// answers on its output, one line of tab-separated fields each, in UTF-8.
//
//   focus <type> <name>          whenever UIA reports a focus change
//   node <depth> <type> <name>   for each element, asked by «tree»
//   repeat <depth> <type> <name> <place>   for a sibling «walk» had reached already
//   end <count>                  after the last of them, for «tree»
//   walked <count>               after the last of them, for «walk»
//   calm <walks> <elements> <repeats>   once the threads «stress» started end
//
// It reads commands from its input: «tree», the control view through
// FindAll; «walk», the raw view step by step (see Walk); «stress N», which
// starts N threads that walk the raw view again and again, as a screen reader
// does all day, releasing everything, until «calm»; or «quit» (as does the
// input's end).

#include <windows.h>

#include <oleauto.h>
#include <uiautomation.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

CRITICAL_SECTION writing;

std::string utf8(const wchar_t *text, int length = -1)
{
    if (!text)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(size_t(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    if (length == -1 && !result.empty())
        result.pop_back();
    // A tab or a line break inside a name would split the line.
    for (char &c : result) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return result;
}

void say(const std::string &line)
{
    EnterCriticalSection(&writing);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    LeaveCriticalSection(&writing);
}

const char *typeName(CONTROLTYPEID type)
{
    static const char *const names[] = {
        "Button",      "Calendar",    "CheckBox",  "ComboBox", "Edit",     "Hyperlink",
        "Image",       "ListItem",    "List",      "Menu",     "MenuBar",  "MenuItem",
        "ProgressBar", "RadioButton", "ScrollBar", "Slider",   "Spinner",  "StatusBar",
        "Tab",         "TabItem",     "Text",      "ToolBar",  "ToolTip",  "Tree",
        "TreeItem",    "Custom",      "Group",     "Thumb",    "DataGrid", "DataItem",
        "Document",    "SplitButton", "Window",    "Pane",     "Header",   "HeaderItem",
        "Table",       "TitleBar",    "Separator"};
    const int index = int(type) - UIA_ButtonControlTypeId;
    if (index >= 0 && index < int(sizeof names / sizeof *names))
        return names[index];
    return "Unknown";
}

std::string bstrText(BSTR text)
{
    std::string result = utf8(text, text ? int(SysStringLen(text)) : 0);
    SysFreeString(text);
    return result;
}

std::string describe(IUIAutomationElement *element)
{
    CONTROLTYPEID type = 0;
    BSTR name = nullptr;
    element->get_CurrentControlType(&type);
    element->get_CurrentName(&name);
    return std::string(typeName(type)) + '\t' + bstrText(name);
}

class FocusHandler : public IUIAutomationFocusChangedEventHandler
{
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references); }
    ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&references); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IUIAutomationFocusChangedEventHandler)) {
            *object = static_cast<IUIAutomationFocusChangedEventHandler *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement *sender) override
    {
        if (sender)
            say("focus\t" + describe(sender));
        return S_OK;
    }

private:
    // Lives as long as the program: the count only answers COM.
    LONG references = 1;
};

int walk(IUIAutomationCondition *everything, IUIAutomationElement *element, int depth)
{
    say("node\t" + std::to_string(depth) + '\t' + describe(element));
    int count = 1;
    IUIAutomationElementArray *children = nullptr;
    // A leaf answers with no array at all.
    if (FAILED(element->FindAll(TreeScope_Children, everything, &children)) || !children)
        return count;
    int length = 0;
    children->get_Length(&length);
    for (int k = 0; k < length; ++k) {
        IUIAutomationElement *child = nullptr;
        if (SUCCEEDED(children->GetElement(k, &child)) && child) {
            count += walk(everything, child, depth + 1);
            child->Release();
        }
    }
    children->Release();
    return count;
}

// What tells siblings apart: their control type, name and place. Wine 10
// answers no runtime ID, through GetRuntimeId or as a property.
std::string identity(IUIAutomationElement *element)
{
    RECT place{};
    element->get_CurrentBoundingRectangle(&place);
    return describe(element) + '\t' + std::to_string(place.left) + ',' + std::to_string(place.top) +
           ',' + std::to_string(place.right) + ',' + std::to_string(place.bottom);
}

// One walk of the raw tree below element, step by step as a screen reader
// walks it. A sibling reached again ends its parent's walk: a tree that
// leads back to where it was would go round forever, as the reader would.
struct Walk {
    IUIAutomationTreeWalker *walker;
    // Reads what a screen reader reads, or only what tells siblings apart.
    bool reading;
    int count = 0;
    int repeats = 0;

    void visit(IUIAutomationElement *element, int depth)
    {
        ++count;
        if (reading) {
            describe(element);
            BOOL focused = FALSE;
            element->get_CurrentHasKeyboardFocus(&focused);
        }
        std::set<std::string> siblings;
        IUIAutomationElement *child = nullptr;
        walker->GetFirstChildElement(element, &child);
        while (child) {
            const std::string id = identity(child);
            if (!siblings.insert(id).second) {
                ++repeats;
                if (!reading)
                    say("repeat\t" + std::to_string(depth + 1) + '\t' + id);
                child->Release();
                break;
            }
            visit(child, depth + 1);
            IUIAutomationElement *next = nullptr;
            walker->GetNextSiblingElement(child, &next);
            child->Release();
            child = next;
        }
    }
};

// The raw view is a walker's with no condition: Wine 10 makes no raw view
// walker of its own.
IUIAutomationTreeWalker *rawWalker(IUIAutomation *automation)
{
    IUIAutomationTreeWalker *walker = nullptr;
    if (SUCCEEDED(automation->get_RawViewWalker(&walker)) && walker)
        return walker;
    walker = nullptr;
    IUIAutomationCondition *everything = nullptr;
    automation->CreateTrueCondition(&everything);
    if (!everything)
        return nullptr;
    if (FAILED(automation->CreateTreeWalker(everything, &walker)))
        walker = nullptr;
    everything->Release();
    return walker;
}

std::atomic<bool> calming{false};
std::atomic<long> stressWalks{0}, stressElements{0}, stressRepeats{0};

// A screen reader's day: the window's raw tree from its handle, every
// element's name, control type and keyboard focus, all released, again.
DWORD WINAPI stress(void *argument)
{
    const HWND window = static_cast<HWND>(argument);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IUIAutomation *automation = nullptr;
    CoCreateInstance(__uuidof(CUIAutomation), nullptr, CLSCTX_INPROC_SERVER,
                     __uuidof(IUIAutomation), reinterpret_cast<void **>(&automation));
    IUIAutomationTreeWalker *walker = automation ? rawWalker(automation) : nullptr;
    if (!walker)
        std::fputs("a stressing thread cannot walk the raw tree\n", stderr);
    while (walker && !calming) {
        IUIAutomationElement *root = nullptr;
        if (FAILED(automation->ElementFromHandle(window, &root)) || !root) {
            Sleep(10);
            continue;
        }
        Walk walk{walker, true};
        walk.visit(root, 0);
        root->Release();
        ++stressWalks;
        stressElements += walk.count;
        stressRepeats += walk.repeats;
    }
    if (walker)
        walker->Release();
    if (automation)
        automation->Release();
    CoUninitialize();
    return 0;
}

void calm(std::vector<HANDLE> &threads)
{
    calming = true;
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    threads.clear();
}

HWND windowNamed(const wchar_t *title)
{
    // The window is shown before the client starts; it may still be taking
    // its title.
    for (int tries = 0; tries < 600; ++tries) {
        if (HWND window = FindWindowW(nullptr, title))
            return window;
        Sleep(100);
    }
    return nullptr;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fputs("usage: uia_client WINDOW-TITLE\n", stderr);
        return 2;
    }
    InitializeCriticalSection(&writing);
    // Events arrive on UIA's own threads while this one waits for commands.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IUIAutomation *automation = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(CUIAutomation), nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(IUIAutomation), reinterpret_cast<void **>(&automation)))) {
        std::fputs("no UI Automation here\n", stderr);
        return 1;
    }
    const HWND window = windowNamed(argv[1]);
    IUIAutomationElement *root = nullptr;
    if (!window || FAILED(automation->ElementFromHandle(window, &root)) || !root) {
        std::fputs("the window has no UI Automation element\n", stderr);
        return 1;
    }
    FocusHandler focus;
    if (FAILED(automation->AddFocusChangedEventHandler(nullptr, &focus))) {
        std::fputs("focus changes cannot be followed\n", stderr);
        return 1;
    }
    IUIAutomationCondition *everything = nullptr;
    automation->CreateTrueCondition(&everything);
    IUIAutomationTreeWalker *raw = rawWalker(automation);
    if (!raw) {
        std::fputs("the raw tree cannot be walked\n", stderr);
        return 1;
    }
    say("ready");

    std::vector<HANDLE> stressing;
    char command[64];
    while (std::fgets(command, sizeof command, stdin)) {
        if (std::strncmp(command, "tree", 4) == 0) {
            const int count = walk(everything, root, 0);
            say("end\t" + std::to_string(count));
        } else if (std::strncmp(command, "walk", 4) == 0) {
            Walk walk{raw, false};
            walk.visit(root, 0);
            say("walked\t" + std::to_string(walk.count));
        } else if (std::strncmp(command, "stress ", 7) == 0) {
            calming = false;
            for (int k = std::atoi(command + 7); k > 0; --k)
                stressing.push_back(CreateThread(nullptr, 0, stress, window, 0, nullptr));
        } else if (std::strncmp(command, "calm", 4) == 0) {
            calm(stressing);
            say("calm\t" + std::to_string(stressWalks) + '\t' + std::to_string(stressElements) +
                '\t' + std::to_string(stressRepeats));
        } else if (std::strncmp(command, "quit", 4) == 0) {
            break;
        }
    }
    calm(stressing);
    automation->RemoveAllEventHandlers();
    raw->Release();
    everything->Release();
    root->Release();
    automation->Release();
    CoUninitialize();
    return 0;
}
