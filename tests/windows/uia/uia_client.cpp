// SPDX-License-Identifier: GPL-3.0-or-later
// A UI Automation client in a process of its own, as a screen reader on
// Windows is: it reads the window named on its command line through UIA and
// answers on its output, one line of tab-separated fields each, in UTF-8.
//
//   focus <type> <name>          whenever UIA reports a focus change
//   node <depth> <type> <name>   for each element, asked by «tree»
//   end <count>                  after the last of them
//
// It reads commands from its input: «tree», or «quit» (as does the input's end).

#include <windows.h>

#include <oleauto.h>
#include <uiautomation.h>

#include <cstdio>
#include <cstring>
#include <string>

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
    say("ready");

    char command[64];
    while (std::fgets(command, sizeof command, stdin)) {
        if (std::strncmp(command, "tree", 4) == 0) {
            const int count = walk(everything, root, 0);
            say("end\t" + std::to_string(count));
        } else if (std::strncmp(command, "quit", 4) == 0) {
            break;
        }
    }
    automation->RemoveAllEventHandlers();
    everything->Release();
    root->Release();
    automation->Release();
    CoUninitialize();
    return 0;
}
