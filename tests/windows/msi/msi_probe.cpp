// SPDX-License-Identifier: GPL-3.0-or-later
// What Windows' own shell, registry and window manager say of what the
// installer made, for a test that reads them from outside: one line each,
// its fields split by tabs, in UTF-8. One process answers several
// questions, as each start of a Windows process under Wine takes a while.
//
//   msi_probe QUESTION ARGUMENT [QUESTION ARGUMENT]...
//
//   shortcut FILE.lnk  shortcut <file> <target> <folder> <icon> <index>: the
//                      shell's reading, the target from the item list, as
//                      Explorer starts it
//   keys64 KEY         value <KEY> <subkey> <name> <data> for each text or
//   keys32 KEY         number of each key below HKLM\KEY, in the 64-bit or
//                      the 32-bit view of the registry
//   texts TITLE        text <text> for each static text of the shown window
//                      of that title (a message box)

#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstring>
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

void shortcut(const wchar_t *file)
{
    IShellLinkW *link = nullptr;
    IPersistFile *persist = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&link))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist))) ||
        FAILED(persist->Load(file, STGM_READ))) {
        say("unreadable\t" + utf8(file));
        return;
    }
    wchar_t target[MAX_PATH] = {};
    PIDLIST_ABSOLUTE items = nullptr;
    if (SUCCEEDED(link->GetIDList(&items)) && items)
        SHGetPathFromIDListW(items, target);
    CoTaskMemFree(items);
    wchar_t folder[MAX_PATH] = {};
    link->GetWorkingDirectory(folder, MAX_PATH);
    wchar_t icon[MAX_PATH] = {};
    int index = 0;
    link->GetIconLocation(icon, MAX_PATH, &index);
    say("shortcut\t" + utf8(file) + "\t" + utf8(target) + "\t" + utf8(folder) + "\t" + utf8(icon) +
        "\t" + std::to_string(index));
    persist->Release();
    link->Release();
}

void keys(const wchar_t *path, REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        HKEY subkey = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ | view, &subkey) != ERROR_SUCCESS)
            continue;
        wchar_t value[256];
        BYTE data[4096];
        for (DWORD item = 0;; ++item) {
            DWORD valueLength = 256, size = sizeof data - sizeof(wchar_t), type = 0;
            if (RegEnumValueW(subkey, item, value, &valueLength, nullptr, &type, data, &size) !=
                ERROR_SUCCESS)
                break;
            std::string text;
            if (type == REG_SZ || type == REG_EXPAND_SZ) {
                data[size] = data[size + 1] = 0;
                text = utf8(reinterpret_cast<const wchar_t *>(data));
            } else if (type == REG_DWORD) {
                DWORD number = 0;
                std::memcpy(&number, data, sizeof number);
                text = std::to_string(number);
            } else {
                continue;
            }
            say("value\t" + utf8(path) + "\t" + utf8(name) + "\t" + utf8(value) + "\t" + text);
        }
        RegCloseKey(subkey);
    }
    RegCloseKey(key);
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

void texts(const wchar_t *title)
{
    if (const HWND window = FindWindowW(nullptr, title))
        EnumChildWindows(window, sayText, 0);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fputs("usage: msi_probe QUESTION ARGUMENT [QUESTION ARGUMENT]...\n", stderr);
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (int index = 1; index + 1 < argc; index += 2) {
        const wchar_t *question = argv[index], *argument = argv[index + 1];
        if (lstrcmpW(question, L"shortcut") == 0) {
            shortcut(argument);
        } else if (lstrcmpW(question, L"keys64") == 0) {
            keys(argument, KEY_WOW64_64KEY);
        } else if (lstrcmpW(question, L"keys32") == 0) {
            keys(argument, KEY_WOW64_32KEY);
        } else if (lstrcmpW(question, L"texts") == 0) {
            texts(argument);
        } else {
            std::fputs("no such question\n", stderr);
            return 2;
        }
    }
    CoUninitialize();
    return 0;
}
