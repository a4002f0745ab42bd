// SPDX-License-Identifier: GPL-3.0-or-later
// What Windows' own shell and window manager say of what the installer
// made, for a test that reads them from outside; one line each, its fields
// split by tabs, in UTF-8.
//
//   msi_probe shortcut FILE.lnk   target <path>, directory <path>,
//                                 icon <path> <index>: the shell's reading,
//                                 the target from the item list, as
//                                 Explorer starts it
//   msi_probe texts TITLE         text <text> for each static text of the
//                                 shown window of that title (a message box)

#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string result(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back();
    // A tab or a line break inside a text would split the line.
    for (char &c : result) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return result;
}

void say(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

int shortcut(const wchar_t *file)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW *link = nullptr;
    IPersistFile *persist = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&link))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist))) ||
        FAILED(persist->Load(file, STGM_READ))) {
        std::fputs("the shortcut cannot be read\n", stderr);
        return 1;
    }
    wchar_t path[MAX_PATH] = {};
    PIDLIST_ABSOLUTE items = nullptr;
    if (SUCCEEDED(link->GetIDList(&items)) && items && SHGetPathFromIDListW(items, path))
        say("target\t" + utf8(path));
    CoTaskMemFree(items);
    if (SUCCEEDED(link->GetWorkingDirectory(path, MAX_PATH)))
        say("directory\t" + utf8(path));
    int index = 0;
    if (SUCCEEDED(link->GetIconLocation(path, MAX_PATH, &index)))
        say("icon\t" + utf8(path) + "\t" + std::to_string(index));
    persist->Release();
    link->Release();
    CoUninitialize();
    return 0;
}

BOOL CALLBACK sayText(HWND child, LPARAM)
{
    wchar_t kind[32] = {};
    GetClassNameW(child, kind, 32);
    if (lstrcmpiW(kind, L"Static") == 0 && IsWindowVisible(child)) {
        wchar_t text[2048] = {};
        if (GetWindowTextW(child, text, 2048) > 0)
            say("text\t" + utf8(text));
    }
    return TRUE;
}

int texts(const wchar_t *title)
{
    const HWND window = FindWindowW(nullptr, title);
    if (!window) {
        std::fputs("no such window\n", stderr);
        return 1;
    }
    EnumChildWindows(window, sayText, 0);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc == 3 && lstrcmpW(argv[1], L"shortcut") == 0)
        return shortcut(argv[2]);
    if (argc == 3 && lstrcmpW(argv[1], L"texts") == 0)
        return texts(argv[2]);
    std::fputs("usage: msi_probe shortcut FILE.lnk | texts TITLE\n", stderr);
    return 2;
}
