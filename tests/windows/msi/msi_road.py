# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows Installer package under Wine 10, as Group Policy runs it:
silently, per machine, and read back from the prefix as Windows' own tools
would show it. The prefix, its X server and its road are the road's own
(tests/windows/uia/uia_road.py); Wine runs in an English locale, whose
code page is Windows-1252, so that only a package that names its own code
page shows its Russian names.

- tables: the package's tables, read with msitools, as Windows' validation
  would read them: every file has a component and every component a key
  path that is its own; the names in Cyrillic in the database's code page
  1251; the versions, the UpgradeCode shared and the ProductCodes apart;
  shortcuts with targets of their own; the file inside is the proven one.
- install: msiexec /i … /qn; the file in Program Files, byte for byte the
  proven one; one Start menu shortcut, none on a desktop, its target, its
  working folder and its icon as the shell reads them; one entry in
  installed programs with its name, version, publisher, icon and removal
  alone; the pupil's road from the shortcut's target; msiexec /x … /qn, and
  nothing of ours left.
- upgrade: the previous version, then this one over it with DESKTOP=1: one
  entry, the newer, and a desktop shortcut; the previous one over it again,
  silently and with its window, refused with its message and nothing
  changed; removed, and nothing of ours left, the desktop shortcut neither.

What Windows Installer keeps of its own once the last product it holds is
gone: its folder C:\\windows\\Installer, where it caches the package of each
installed product (emptied), and the empty keys of its own database
(INSTALLER_KEYS). Only that is allowed to stay.

    PYTHONPATH=tests:tests/windows/uia python3 tests/windows/msi/msi_road.py \\
        --msi matematika-1.0.N.msi --previous matematika-1.0.M.msi \\
        --program matematika.exe --icon icon.ico --client uia_client.exe \\
        --probe msi_probe.exe --work DIR
"""

import argparse
import filecmp
import os
import re
import shutil
import subprocess
import tempfile

import uia_road
from harness import runner, session
from harness.checks import Failure, check, check_equal

NAME = "Математика 5-6"
PUBLISHER = "Matematika 5-6 authors"
FOLDER = r"C:\Program Files\Математика 5-6"
PROGRAM = FOLDER + r"\matematika.exe"
SHORTCUT = NAME + ".lnk"
CODEPAGE = "1251"
DOWNGRADE = ("Уже установлена более новая версия программы «Математика 5-6». "
             "Чтобы установить эту версию, сначала удалите установленную.")
UNINSTALL = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
# Where an x86 package would register: nothing of ours belongs there.
UNINSTALL_32 = r"Software\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall"
PRODUCTS = r"Software\Classes\Installer\Products"
# msiexec's ERROR_INSTALL_FAILURE (1603), as the low byte a Linux exit
# status keeps of it.
REFUSED = 1603 % 256
INSTALLER_KEYS = {
    r"Software\\Classes\\Installer\\Features",
    r"Software\\Classes\\Installer\\Products",
    r"Software\\Classes\\Installer\\UpgradeCodes",
    r"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UpgradeCodes",
    r"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components",
    r"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products",
}
PATIENCE = uia_road.PATIENCE


# ---- The package's tables ---------------------------------------------------


def read_tables(msi):
    """{table: [{column: value}]} of every table msiinfo lists, and the
    database's code page."""
    def export(name):
        return session.run(["msiinfo", "export", msi, name], env=os.environ,
                           timeout=PATIENCE).stdout
    names = session.run(["msiinfo", "tables", msi], env=os.environ,
                        timeout=PATIENCE).stdout.split()
    found = {}
    codepage = None
    for name in names:
        lines = export(name).splitlines()
        if name == "_ForceCodepage":
            # Two empty lines, then the code page and the table's name.
            codepage = lines[2].split("\t")[0] if len(lines) > 2 else None
            continue
        if name.startswith("_"):
            continue
        columns = lines[0].split("\t")
        found[name] = [dict(zip(columns, line.split("\t"))) for line in lines[3:]]
    return found, codepage


def properties(found):
    return {row["Property"]: row["Value"] for row in found["Property"]}


def check_tables(msi, version):
    """The tables of one package; its ProductCode and UpgradeCode."""
    found, codepage = read_tables(msi)
    what = os.path.basename(msi)
    check_equal(codepage, CODEPAGE, f"{what}: the database's code page")
    values = properties(found)
    for name, expected in (("ProductName", NAME), ("Manufacturer", PUBLISHER),
                           ("ProductVersion", version), ("ALLUSERS", "1"),
                           ("ARPNOMODIFY", "1"), ("ARPNOREPAIR", "1")):
        check_equal(values.get(name), expected, f"{what}: the property {name}")
    icons = {row["Name"] for row in found["Icon"]}
    check(values.get("ARPPRODUCTICON") in icons,
          f"{what}: ARPPRODUCTICON {values.get('ARPPRODUCTICON')!r} is none of the icons {icons}")
    folders = {row["Directory"]: row["DefaultDir"] for row in found["Directory"]}
    check_equal(folders.get("INSTALLDIR"), NAME, f"{what}: the program's folder")
    check_equal(folders.get(next(row["Directory_"] for row in found["Component"]
                                 if row["KeyPath"] == "matematika.exe")), NAME,
                f"{what}: the folder of matematika.exe")

    # Every file has a component, every component a key path of its own
    # and a feature that installs it, and none stays after the product.
    components = {row["Component"]: row for row in found["Component"]}
    for row in found["File"]:
        check(row["Component_"] in components,
              f"{what}: the file {row['File']} has no component ({row['Component_']!r})")
    files = {row["File"]: row["Component_"] for row in found["File"]}
    registry = {row["Registry"]: row["Component_"] for row in found.get("Registry", [])}
    installed = {row["Component_"] for row in found["FeatureComponents"]}
    for name, row in components.items():
        key = row["KeyPath"]
        check(key, f"{what}: the component {name} has no key path")
        # Bit 4: the key path is a row of the Registry table.
        owners = registry if int(row["Attributes"]) & 4 else files
        check_equal(owners.get(key), name, f"{what}: the component owning {name}'s key path {key}")
        check(name in installed, f"{what}: no feature installs the component {name}")
        # Bit 16: the component stays when the product goes.
        check(not int(row["Attributes"]) & 16, f"{what}: the component {name} is permanent")

    # Shortcuts with a target of their own: one that names a feature is
    # advertised.
    shortcuts = {row["Directory_"]: row for row in found["Shortcut"]}
    check_equal(sorted(shortcuts), ["DesktopFolder", "ProgramMenuFolder"], f"{what}: the shortcuts")
    features = {row["Feature"] for row in found["Feature"]}
    for folder, row in shortcuts.items():
        check_equal((row["Name"], row["Target"], row["WkDir"]),
                    (NAME, "[INSTALLDIR]matematika.exe", "INSTALLDIR"),
                    f"{what}: the shortcut in {folder}")
        check(row["Target"] not in features, f"{what}: the shortcut in {folder} is advertised")
        check(row["Icon_"] in icons, f"{what}: the shortcut in {folder} has no icon")
    desktop = components[shortcuts["DesktopFolder"]["Component_"]]
    check_equal(desktop["Condition"], "DESKTOP = 1 OR REMOVE",
                f"{what}: the desktop shortcut's condition")
    downgrade = [row["Description"] for row in found["LaunchCondition"]
                 if "WIX_DOWNGRADE_DETECTED" in row["Condition"]]
    check_equal(downgrade, [DOWNGRADE], f"{what}: the message refusing a downgrade")
    return values["ProductCode"], values["UpgradeCode"]


@runner.time_limit(300)
def tables(arguments):
    """The tables of both packages, and the file inside this one."""
    current = check_tables(arguments.msi, arguments.version)
    previous = check_tables(arguments.previous, arguments.previous_version)
    check_equal(previous[1], current[1], "the previous package's UpgradeCode")
    check(previous[0] != current[0], f"both versions have the ProductCode {current[0]}")
    with tempfile.TemporaryDirectory() as folder:
        session.run(["msiextract", "-C", folder, arguments.msi], env=os.environ,
                    timeout=PATIENCE)
        packed = os.path.join(folder, NAME, "matematika.exe")
        check(os.path.isfile(packed), f"the package holds no {NAME}/matematika.exe: "
              + ", ".join(os.path.relpath(os.path.join(where, name), folder)
                          for where, _, names in os.walk(folder) for name in names))
        check(filecmp.cmp(packed, arguments.program, shallow=False),
              "the package's matematika.exe is not the proven file")
    print(f"tables of both versions: code page {CODEPAGE}, ProductCodes {previous[0]} and "
          f"{current[0]}, UpgradeCode {current[1]}")


# ---- The prefix -------------------------------------------------------------


def registry_keys(path):
    """{key: its value lines} of one of Wine's registry files, without what
    Wine rewrites by itself (uia_road.registry_content)."""
    keys, key = {}, None
    for line in uia_road.registry_content(path).splitlines():
        if line.startswith("["):
            key = line[1:line.rindex("]")]
            keys[key] = []
        elif key is not None and line.strip():
            keys[key].append(line)
    return keys


def size_and_time(path, relative):
    """A file's size and time of change; the registry is read by its keys."""
    if relative in uia_road.REGISTRY:
        return None
    status = os.stat(path)
    return status.st_size, status.st_mtime_ns


class Prefix:
    """Every file of the prefix with its size and time of change, and the
    keys of its registry, to compare with what a case leaves: a file
    written again, whatever it holds, counts as changed."""

    def __init__(self, prefix):
        self.prefix = prefix
        self.files = uia_road.prefix_files(prefix, size_and_time)
        self.keys = {name: registry_keys(os.path.join(prefix, name)) for name in uia_road.REGISTRY}

    def check_left(self, desktop, what):
        """Nothing differs from this state but Windows Installer's own keys,
        empty, once Wine has written the registry out."""
        after = desktop.state()
        changed = sorted(path for path in self.files.keys() | after.files.keys()
                         if self.files.get(path) != after.files.get(path))
        check(not changed, f"{what} left these files in the prefix: {changed}")
        for name in uia_road.REGISTRY:
            before, now = self.keys[name], after.keys[name]
            added = sorted(key for key in now.keys() - before.keys()
                           if key not in INSTALLER_KEYS or now[key])
            gone = sorted(before.keys() - now.keys())
            altered = sorted(key for key in before.keys() & now.keys() if before[key] != now[key])
            check(not (added or gone or altered),
                  f"{what} changed {name}: added {added}, removed {gone}, changed "
                  + "; ".join(f"{key}: {before[key]} -> {now[key]}" for key in altered))


class Installer(uia_road.Road):
    """The road's X server and prefix, for msiexec and for reading the
    prefix back. Wine's own menu builder, which would copy each shortcut
    into the Linux desktop's menus, stays out: that is Wine's, not
    Windows'."""

    def _start(self):
        super()._start()
        self.env["WINEDLLOVERRIDES"] += ";winemenubuilder.exe=d"

    def msiexec(self, *arguments, window=False):
        """msiexec's exit status: 0 when it installed or removed."""
        command = ["wine", "msiexec", *arguments]
        if window:
            return self.session.spawn(command, env=self.env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        return self.session.run(command, env=self.env, timeout=PATIENCE, check=False).returncode

    def state(self):
        """The prefix as Wine has written it out."""
        self.wait_for_wineserver()
        return Prefix(self.prefix)

    def unix(self, path):
        """The file of the prefix at a Windows path on C:."""
        check(re.match(r"^[Cc]:\\", path), f"{path!r} is not on C:")
        return os.path.join(self.prefix, "drive_c", *path[3:].rstrip("\\").split("\\"))

    def windows_path(self, path):
        """The Windows path of a file of the prefix, or of this machine."""
        drive_c = os.path.join(self.prefix, "drive_c")
        if os.path.abspath(path).startswith(drive_c + os.sep):
            return "C:\\" + os.path.relpath(path, drive_c).replace("/", "\\")
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def probe(self, *questions):
        """msi_probe's answers, each a list of its fields."""
        lines = self.run("wine", self.arguments.probe, *questions).splitlines()
        return [line.rstrip("\r").split("\t") for line in lines]

    def shortcuts(self):
        """Every shortcut of ours in the prefix: {kind: path}, a kind being
        «start menu», «desktop» or the folder of any other."""
        found = {}
        for folder, _, names in os.walk(os.path.join(self.prefix, "drive_c")):
            if SHORTCUT in names:
                relative = os.path.relpath(folder, self.prefix)
                kind = ("start menu" if "Start Menu" in relative else
                        "desktop" if os.path.basename(folder) == "Desktop" else relative)
                check(kind not in found, f"two shortcuts in the {kind}: {found.get(kind)}, {folder}")
                found[kind] = os.path.join(folder, SHORTCUT)
        return found

    def read_back(self):
        """What the shell and the registry say of the product: the
        shortcuts' [target, folder, icon, index] by their Windows path, and
        the values of each key below UNINSTALL, UNINSTALL_32 and PRODUCTS,
        {(key, subkey): {name: value}}, from one process."""
        shortcuts = {kind: self.windows_path(path) for kind, path in self.shortcuts().items()}
        questions = ["keys64", UNINSTALL, "keys32", UNINSTALL_32, "keys64", PRODUCTS]
        for path in shortcuts.values():
            questions += ["shortcut", path]
        read, keys = {}, {}
        for answer in self.probe(*questions):
            if answer[0] == "shortcut":
                read[answer[1]] = answer[2:]
            elif answer[0] == "value":
                keys.setdefault(tuple(answer[1:3]), {})[answer[3]] = answer[4]
            else:
                raise Failure(f"msi_probe: {answer}")
        return {kind: read.get(path) for kind, path in shortcuts.items()}, keys

    def same_file(self, path, expected, what):
        check(path and os.path.isfile(self.unix(path)), f"{what}: no file at {path!r}")
        check(filecmp.cmp(self.unix(path), expected, shallow=False),
              f"{what}: {path} differs from {expected}")

    def check_installed(self, version, desktop):
        """The program, its shortcuts and its one entry in installed
        programs; the product's ProductCode and the Start menu shortcut's
        target."""
        self.same_file(PROGRAM, self.arguments.program, "the installed program")
        # Wine puts a per-machine shortcut into the user's folders, where
        # Windows has the machine's own.
        shortcuts, keys = self.read_back()
        expected = ["desktop", "start menu"] if desktop else ["start menu"]
        check_equal(sorted(shortcuts), expected, "the shortcuts found")
        for kind, fields in shortcuts.items():
            check(fields, f"the shell cannot read the shortcut in the {kind}")
            target, folder, icon, index = fields
            self.same_file(target, self.arguments.program, f"the target of the shortcut in the {kind}")
            check_equal(target, PROGRAM, f"the target of the shortcut in the {kind}")
            check_equal(folder.rstrip("\\"), FOLDER, f"the working folder of the shortcut in the {kind}")
            self.same_file(icon, self.arguments.icon, f"the icon of the shortcut in the {kind}")
            check_equal(index, "0", f"the icon's index of the shortcut in the {kind}")

        def ours(key):
            return {subkey: values for (parent, subkey), values in keys.items()
                    if parent == key and NAME in (values.get("DisplayName"), values.get("ProductName"))}
        entries = ours(UNINSTALL)
        check_equal(len(entries), 1, f"the entries named «{NAME}» in installed programs: "
                    f"{sorted(entries)}")
        code, entry = next(iter(entries.items()))
        for name, value in (("DisplayVersion", version), ("Publisher", PUBLISHER),
                            ("NoModify", "1"), ("NoRepair", "1"), ("WindowsInstaller", "1")):
            check_equal(entry.get(name), value, f"the entry's {name}")
        check_equal(ours(UNINSTALL_32), {}, "the entries in the 32-bit registry")
        # Installed programs take the icon from the product's own key.
        products = ours(PRODUCTS)
        check_equal(len(products), 1, f"the products named «{NAME}»")
        icon = next(iter(products.values())).get("ProductIcon")
        self.same_file(icon, self.arguments.icon, "the icon in installed programs")
        print(f"{version} installed as {code}: {PROGRAM}, shortcuts in "
              + ", ".join(sorted(shortcuts)) + f", icon {icon}")
        return code, shortcuts["start menu"][0]

    def remove_everything(self):
        """What a failed case left of ours, removed for the next case."""
        _, keys = self.read_back()
        for (parent, code), values in keys.items():
            if parent == UNINSTALL and values.get("DisplayName") == NAME:
                self.msiexec("/x", code, "/qn")

    def refused_with_window(self):
        """The previous package over this one, with its window: the texts of
        the box it shows, closed with Enter, and its exit status."""
        shown = set(self.windows(".+"))
        process = self.msiexec("/i", self.windows_path(self.arguments.previous), window=True)
        def new_window():
            check(process.poll() is None,
                  f"msiexec ended with {process.poll()} before it showed a box")
            return [window for window in self.windows(".+") if window not in shown]
        box = session.wait_until(new_window, PATIENCE, "the box of the refused package")[0]
        title = self.xdotool("getwindowname", box)
        self.save("downgrade", self.grab(box))
        texts = [answer[1] for answer in self.probe("texts", title) if answer[0] == "text"]
        self.xdotool("windowfocus", "--sync", box)
        self.key("Return")
        try:
            status = process.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failure(f"msiexec did not end after its box «{title}» was closed")
        return texts, status


# ---- The cases --------------------------------------------------------------


def prepare(arguments):
    missing = [tool for tool in ("msiinfo", "msiextract")
               if shutil.which(tool, path=session.SYSTEM_PATH) is None]
    check(not missing, "missing tools: " + ", ".join(missing))
    uia_road.prepare(arguments)


@runner.time_limit(900)
def install(arguments):
    """Installed silently, read back, the pupil's road from the shortcut's
    target, removed silently."""
    with Installer(arguments) as desktop:
        # The scale the road sets, so that its setting changes nothing.
        desktop.set_dpi(96)
        before = desktop.state()
        try:
            check_equal(desktop.msiexec("/i", desktop.windows_path(arguments.msi), "/qn"), 0,
                        "msiexec /i … /qn")
            _, target = desktop.check_installed(arguments.version, desktop=False)
        except BaseException:
            desktop.remove_everything()
            raise
    try:
        uia_road.pupil(argparse.Namespace(program=target, client=arguments.client,
                                          work=arguments.work))
    except BaseException:
        with Installer(arguments) as desktop:
            desktop.remove_everything()
        raise
    with Installer(arguments) as desktop:
        check_equal(desktop.msiexec("/x", desktop.windows_path(arguments.msi), "/qn"), 0,
                    "msiexec /x … /qn")
        before.check_left(desktop, "the removal")
    print("removed: nothing of ours left")


@runner.time_limit(900)
def upgrade(arguments):
    """The previous version, this one over it, the previous one refused
    over this one, then the removal."""
    with Installer(arguments) as desktop:
        before = desktop.state()
        try:
            check_equal(desktop.msiexec("/i", desktop.windows_path(arguments.previous), "/qn"), 0,
                        f"msiexec /i of {arguments.previous_version}")
            desktop.check_installed(arguments.previous_version, desktop=False)
            check_equal(desktop.msiexec("/i", desktop.windows_path(arguments.msi), "/qn", "DESKTOP=1"),
                        0, f"msiexec /i of {arguments.version} over {arguments.previous_version}")
            code, _ = desktop.check_installed(arguments.version, desktop=True)
            installed = desktop.state()

            check_equal(desktop.msiexec("/i", desktop.windows_path(arguments.previous), "/qn"),
                        REFUSED, f"the exit status of {arguments.previous_version} over "
                                 f"{arguments.version}, silent")
            installed.check_left(desktop, "the refused package")
            texts, status = desktop.refused_with_window()
            check_equal(status, REFUSED, "the exit status of the refused package with its window")
            check_equal(texts, [DOWNGRADE], "the texts of the refusing box")
            installed.check_left(desktop, "the refused package with its window")
            print(f"{arguments.previous_version} over {arguments.version} refused: «{texts[0]}»")
            # As installed programs remove it: by its ProductCode.
            check_equal(desktop.msiexec("/x", code, "/qn"), 0, f"msiexec /x {code} /qn")
        except BaseException:
            desktop.remove_everything()
            raise
        before.check_left(desktop, "the removal after the upgrade")
        print(f"removed {code}: nothing of ours left")


def add_arguments(parser):
    parser.add_argument("--msi", required=True, help="the package of this version")
    parser.add_argument("--version", required=True)
    parser.add_argument("--previous", required=True, help="a package of a lower version")
    parser.add_argument("--previous-version", required=True)
    parser.add_argument("--program", required=True, help="the proven matematika.exe")
    parser.add_argument("--icon", required=True, help="the program's icon.ico")
    parser.add_argument("--client", required=True, help="uia_client.exe")
    parser.add_argument("--probe", required=True, help="msi_probe.exe")
    parser.add_argument("--work", required=True)


if __name__ == "__main__":
    runner.main([tables, install, upgrade], add_arguments=add_arguments, prepare=prepare)
