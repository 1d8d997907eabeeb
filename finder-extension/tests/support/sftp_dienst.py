#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""A throw-away SFTP server on 127.0.0.1 for the runs against a remote folder.

    with SftpDienst() as dienst:
        dienst.heim_einrichten(heim)        # ~/.ssh of the test's home
        ordner = dienst.ordner("ziel")      # a folder the server serves
        url = dienst.url(ordner)            # sftp://127.0.0.1:PORT/...

The server is OpenSSH's sshd, run in the foreground (`-D -e`) as a child of this process
with everything in a temporary folder: its configuration, a fresh ed25519 host key, the
client key it accepts, its pid file and its log (`sshd.log`, shown by `fehlerbericht()`).
It listens on 127.0.0.1 only, on a port that was free, accepts only the client key and
only for the user running the test (root too, with the key), and serves SFTP with its
built-in server. At the end every process of it ends with SIGKILL, also those that serve
a connection (sshd puts each of them in a session of its own, so the listener's process
group does not reach them).

Which sshd: FRISCHBLATT_SSHD when set; otherwise the one tools/lib.sh's fb_sshd_holen
unpacked below /var/cache/frischblatt/sshd/<Debian release>/usr/sbin/sshd; otherwise
/usr/sbin/sshd. The tests never install openssh-server: its package would start a system
SSH service on the machine that runs them. From OpenSSH 9.8 on sshd starts helpers
(sshd-session, and from 10.0 sshd-auth) from a path built into it; for an unpacked sshd
the configuration names those beside it (../lib/openssh/).

Clients in the test's home. GIO's sftp backend runs the ssh client; KDE's KIO sftp worker
uses libssh. Both take ~/.ssh from the user database's home, not from HOME, so the test
runs them with a user database whose home is the test's home (`benutzerdatenbank()`,
nss_wrapper), as the other tests do. `heim_einrichten()` writes there the client key as
the default identity (id_ed25519), the host key in known_hosts for [127.0.0.1]:PORT and a
config that checks it strictly and never asks (BatchMode): a broken set-up then fails at
once instead of waiting at a prompt nobody answers. SSH_AUTH_SOCK must not be set for
the clients (`ohne_agent()`): an agent of the caller would offer keys of its own.

What the clients need in a bare session (a private bus from dbus-run-session, no desktop),
as sftp_dienst_test.py runs them, on Debian 12 (gvfs 1.50, KF5) and 13 (gvfs 1.57, KF6):

- gvfs: nothing but the bus, which starts gvfsd and its sftp backend. GVFS_DISABLE_FUSE=1
  keeps gvfsd from starting gvfsd-fuse, so a sftp location has no local path even where
  gvfs-fuse is installed. XDG_RUNTIME_DIR must be short (about 35 characters at most):
  the backend's ssh puts a connection socket below it, and a socket path longer than 107
  bytes fails every mount with no more than "Connection failed".
- KIO: QT_QPA_PLATFORM=offscreen for kioclient, a Qt widget program. Neither klauncher
  nor KDE_FORK_SLAVES is needed: KIO (5.103 as 6) starts its workers itself, and the bus
  starts kiod (kiod5, kiod6) for the password server. KWallet is turned off in the home
  (`heim_einrichten()`), or the password server starts kwalletd, which may ask to make a
  wallet. kiod outlives the bus: whoever runs the session ends it.

sshd runs with a user database of its own (nss_wrapper, when libnss_wrapper.so is
there): this user, without a shadow entry, since sshd without PAM refuses accounts it
takes for locked (a root with "!" in /etc/shadow; nobody on Debian 12 when sshd runs as
nobody). As root sshd also needs its privilege-separation user, sshd, which only the
openssh-server package makes (the database has it, as nobody), and the empty folder
/run/sshd, which it chroots into before it reads anything the client sends; the folder
is made when missing (empty, root's, 0755: what the package would make). And root passes
every permission check: so that a folder made read-only stays so for the server, sshd
runs without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH (setpriv), and its files are the
root user's own.
"""

import grp
import os
import pwd
import shutil
import signal
import socket
import subprocess
import tempfile
import time
from pathlib import Path
from urllib.parse import quote

HOST = "127.0.0.1"
SSHD_CACHE = Path("/var/cache/frischblatt/sshd")


class SftpFehler(RuntimeError):
    """The server did not start, or a tool it needs is missing."""


def debian_release():
    """The release number tools/lib.sh files the unpacked sshd under (12, 13)."""
    werte = {}
    try:
        for zeile in Path("/etc/os-release").read_text().splitlines():
            schluessel, _, wert = zeile.partition("=")
            werte[schluessel] = wert.strip().strip('"')
    except OSError:
        return ""
    return {"bookworm": "12", "trixie": "13"}.get(werte.get("VERSION_CODENAME", ""),
                                                  werte.get("VERSION_ID", ""))


def sshd_finden():
    """The sshd to run, as an absolute path (sshd re-executes itself by it)."""
    kandidaten = [os.environ.get("FRISCHBLATT_SSHD", ""),
                  str(SSHD_CACHE / debian_release() / "usr/sbin/sshd"), "/usr/sbin/sshd"]
    for kandidat in kandidaten:
        if kandidat and os.access(kandidat, os.X_OK):
            return Path(kandidat).resolve()
    raise SftpFehler("no sshd: set FRISCHBLATT_SSHD, or unpack one with tools/lib.sh's "
                     "fb_sshd_holen (tools/test-all does)")


def nss_wrapper():
    """The path of libnss_wrapper.so, or None."""
    # ldconfig lives in /sbin, which a normal user's PATH may lack.
    ldconfig = shutil.which("ldconfig", path=os.pathsep.join(
        [os.environ.get("PATH", ""), "/usr/sbin", "/sbin"])) or "ldconfig"
    try:
        ausgabe = subprocess.run([ldconfig, "-p"], capture_output=True, text=True,
                                 check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    for zeile in ausgabe.splitlines():
        if "libnss_wrapper.so " in zeile:
            return zeile.rsplit(" ", 1)[-1]
    return None


def benutzerdatenbank(heim, ordner):
    """The environment that makes `heim` this user's home in the user database
    (nss_wrapper, files passwd and group in `ordner`), for the ssh client and libssh."""
    wrapper = nss_wrapper()
    if wrapper is None:
        raise SftpFehler("libnss_wrapper.so is missing (Debian: libnss-wrapper)")
    ordner = Path(ordner)
    ordner.mkdir(parents=True, exist_ok=True)
    name = pwd.getpwuid(os.getuid()).pw_name
    (ordner / "passwd").write_text(
        f"{name}:x:{os.getuid()}:{os.getgid()}:Test:{heim}:/bin/sh\n")
    (ordner / "group").write_text(f"{grp.getgrgid(os.getgid()).gr_name}:x:{os.getgid()}:\n")
    return {"LD_PRELOAD": wrapper, "NSS_WRAPPER_PASSWD": str(ordner / "passwd"),
            "NSS_WRAPPER_GROUP": str(ordner / "group")}


def ohne_agent(umgebung):
    """`umgebung` without the caller's SSH agent and askpass helpers."""
    return {k: v for k, v in umgebung.items()
            if k not in ("SSH_AUTH_SOCK", "SSH_AGENT_PID", "SSH_ASKPASS",
                         "SSH_ASKPASS_REQUIRE")}


def _freier_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


def _kinder():
    """Every process's parent: {ppid: [pid, ...]} from /proc."""
    kinder = {}
    for eintrag in os.listdir("/proc"):
        if not eintrag.isdigit():
            continue
        try:
            stat_zeile = Path(f"/proc/{eintrag}/stat").read_text()
        except OSError:
            continue
        # The command name in parentheses may hold spaces and parentheses itself.
        felder = stat_zeile.rpartition(")")[2].split()
        kinder.setdefault(int(felder[1]), []).append(int(eintrag))
    return kinder


def _nachkommen(pid):
    """The processes below `pid`, parents before their children."""
    kinder = _kinder()
    ergebnis, offen = [], list(kinder.get(pid, []))
    while offen:
        p = offen.pop(0)
        ergebnis.append(p)
        offen.extend(kinder.get(p, []))
    return ergebnis


def _signal(pid, nummer):
    try:
        os.kill(pid, nummer)
    except ProcessLookupError:
        pass


def _zustand(pid):
    """The state letter of `pid` in /proc (R, S, T, Z, ...), or None when it is gone."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().rpartition(")")[2].split()[0]
    except (OSError, IndexError):
        return None


def _anhalten(pid):
    """Stops `pid` and waits until it is stopped: kill() only sends the signal, and a
    process may still fork a child before it takes effect."""
    _signal(pid, signal.SIGSTOP)
    ende = time.monotonic() + 1.0
    while _zustand(pid) not in ("T", "t", "Z", "X", None) and time.monotonic() < ende:
        time.sleep(0.005)


class SftpDienst:
    """The server; a context manager. Its folders and keys live in `self.tmp`."""

    def __init__(self, sshd=None, start_zeit=15.0):
        self.sshd = Path(sshd).resolve() if sshd else sshd_finden()
        self.start_zeit = start_zeit
        self.tmp = None
        self.port = None
        self.prozess = None
        self.benutzer = pwd.getpwuid(os.getuid()).pw_name
        self.angehalten = []

    # --- start and end ------------------------------------------------------------------

    def __enter__(self):
        self.starten()
        return self

    def __exit__(self, *_):
        self.beenden()

    def starten(self):
        for programm in ("ssh-keygen",):
            if shutil.which(programm) is None:
                raise SftpFehler(f"{programm} is missing (Debian: openssh-client)")
        self.tmp = Path(tempfile.mkdtemp(prefix="frischblatt-sftp-"))
        # Served folders live below; the server's own files are no one else's business.
        os.chmod(self.tmp, 0o755)
        (self.tmp / "dienst").mkdir(mode=0o700)
        self.log = self.tmp / "dienst/sshd.log"
        self._schluessel("host")
        self._schluessel("client")
        (self.tmp / "dienst/authorized_keys").write_bytes(
            (self.tmp / "dienst/client.pub").read_bytes())
        try:
            # The port was free a moment ago; another process may take it before sshd
            # binds it, so a start that fails to bind is tried again on another port.
            for _ in range(3):
                self.port = _freier_port()
                if self._sshd_starten():
                    return
            raise SftpFehler("sshd did not start:\n" + self.fehlerbericht())
        except BaseException:
            self.beenden()
            raise

    def beenden(self):
        """Ends every process of the server, also stopped ones, and removes its folder."""
        if self.prozess is not None:
            # Stopped first, the listener and then each generation below it, so that none
            # starts a new one or is orphaned (and out of reach) while they are killed.
            _anhalten(self.prozess.pid)
            alle, vorher = [self.prozess.pid], None
            while alle != vorher:
                vorher = list(alle)
                for p in _nachkommen(self.prozess.pid):
                    if p not in alle:
                        _anhalten(p)
                        alle.append(p)
            for p in alle:
                _signal(p, signal.SIGKILL)
            try:
                os.killpg(self.prozess.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.prozess.wait()
            self.prozess = None
        if self.tmp is not None:
            for ordner, _, _ in os.walk(self.tmp):
                os.chmod(ordner, 0o755)  # a read-only folder must go too
            shutil.rmtree(self.tmp, ignore_errors=True)
            self.tmp = None

    def _schluessel(self, name):
        ziel = self.tmp / "dienst" / name
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C",
                        f"frischblatt-test-{name}", "-f", str(ziel)],
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)

    def _konfiguration(self):
        dienst = self.tmp / "dienst"
        zeilen = [
            f"ListenAddress {HOST}:{self.port}",
            f"HostKey {dienst / 'host'}",
            f"PidFile {dienst / 'sshd.pid'}",
            f"AuthorizedKeysFile {dienst / 'authorized_keys'}",
            "AuthenticationMethods publickey",
            "PubkeyAuthentication yes",
            "PasswordAuthentication no",
            "KbdInteractiveAuthentication no",
            "HostbasedAuthentication no",
            "PermitRootLogin prohibit-password",
            f"AllowUsers {self.benutzer}",
            # Without PAM: the package's PAM stack is not installed, and a session of the
            # system's (logind) must not be opened for a test.
            "UsePAM no",
            # The key files lie below /tmp, which anyone may write to.
            "StrictModes no",
            "UseDNS no",
            "PrintMotd no",
            "PrintLastLog no",
            "X11Forwarding no",
            "AllowTcpForwarding no",
            "AllowAgentForwarding no",
            "PermitTTY no",
            "Subsystem sftp internal-sftp",
            "LogLevel VERBOSE",
        ]
        helfer = self.sshd.parent.parent / "lib/openssh"
        for schluessel, datei in (("SshdSessionPath", "sshd-session"),
                                  ("SshdAuthPath", "sshd-auth")):
            if (helfer / datei).exists():
                zeilen.append(f"{schluessel} {helfer / datei}")
        pfad = dienst / "sshd_config"
        pfad.write_text("\n".join(zeilen) + "\n")
        return pfad

    def _benutzerdatenbank(self, umgebung):
        """Gives sshd a user database of its own, where one can be had (nss_wrapper):
        this user, and as root the privilege-separation user sshd (as nobody), which
        exists only where openssh-server was installed. It has no shadow entries: sshd
        without PAM refuses an account whose password is locked, and takes one for
        locked that is not (a normal user's sshd, which cannot read /etc/shadow, refused
        nobody so on Debian 12)."""
        wrapper = nss_wrapper()
        if wrapper is None:
            return
        ich = pwd.getpwuid(os.getuid())
        dienst = self.tmp / "dienst"
        passwd = [f"{ich.pw_name}:x:{ich.pw_uid}:{ich.pw_gid}::{ich.pw_dir}:/bin/sh"]
        group = [f"{grp.getgrgid(ich.pw_gid).gr_name}:x:{ich.pw_gid}:"]
        if os.geteuid() == 0:
            passwd.append("sshd:x:65534:65534::/run/sshd:/usr/sbin/nologin")
            group.append("nogroup:x:65534:")
        (dienst / "passwd").write_text("\n".join(passwd) + "\n")
        (dienst / "group").write_text("\n".join(group) + "\n")
        umgebung.update({"LD_PRELOAD": wrapper,
                         "NSS_WRAPPER_PASSWD": str(dienst / "passwd"),
                         "NSS_WRAPPER_GROUP": str(dienst / "group")})

    def _als_root_vorbereiten(self, umgebung):
        """What sshd as root needs; answers the command prefix to run it with."""
        Path("/run/sshd").mkdir(mode=0o755, exist_ok=True)
        if "LD_PRELOAD" not in umgebung:
            try:
                pwd.getpwnam("sshd")
            except KeyError:
                raise SftpFehler("the user sshd does not exist and libnss_wrapper.so is "
                                 "missing (Debian: libnss-wrapper)") from None
        if shutil.which("setpriv") is None:
            raise SftpFehler("setpriv is missing (Debian: util-linux)")
        return ["setpriv", "--bounding-set=-dac_override,-dac_read_search"]

    def _sshd_starten(self):
        konfiguration = self._konfiguration()
        umgebung = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LANG": "C.UTF-8"}
        self._benutzerdatenbank(umgebung)
        vorsatz = self._als_root_vorbereiten(umgebung) if os.geteuid() == 0 else []
        with open(self.log, "ab") as log:
            self.prozess = subprocess.Popen(
                [*vorsatz, str(self.sshd), "-D", "-e", "-f", str(konfiguration)],
                env=umgebung, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                start_new_session=True)
        ende = time.monotonic() + self.start_zeit
        while time.monotonic() < ende:
            if self.prozess.poll() is not None:
                self.prozess = None
                return False
            if self.antwortet(0.5):
                return True
            time.sleep(0.05)
        raise SftpFehler(f"sshd gave no greeting within {self.start_zeit} s:\n"
                         + self.fehlerbericht())

    def antwortet(self, zeit):
        """Whether the server greets a connection within `zeit` seconds."""
        try:
            with socket.create_connection((HOST, self.port), timeout=zeit) as s:
                return s.recv(8).startswith(b"SSH-2.0")
        except OSError:
            return False

    def fehlerbericht(self):
        try:
            return self.log.read_text(errors="replace")
        except OSError:
            return "(no log)"

    # --- what the tests use ---------------------------------------------------------------

    def ordner(self, name):
        """A fresh folder `name` the server serves (the user's own, 0755)."""
        pfad = self.tmp / "ordner" / name
        pfad.mkdir(parents=True)
        os.chmod(pfad.parent, 0o755)
        return pfad

    def url(self, pfad):
        """The sftp URL of an absolute local path as the server serves it."""
        pfad = Path(pfad)
        if not pfad.is_absolute():
            raise ValueError(f"not an absolute path: {pfad}")
        return f"sftp://{HOST}:{self.port}{quote(str(pfad))}"

    def schreibschutz(self, pfad):
        """Makes a served folder read-only for the server: neither new entries nor
        changes to those inside (files 0444, folders 0555)."""
        for ordner, unterordner, dateien in os.walk(pfad, topdown=False):
            for datei in dateien:
                os.chmod(os.path.join(ordner, datei), 0o444)
            os.chmod(ordner, 0o555)

    def heim_einrichten(self, heim, konfiguration=None):
        """Writes ~/.ssh in `heim` for a client of this server: the client key as
        id_ed25519, known_hosts with the host key, and config for 127.0.0.1; and turns
        KWallet off in the config folder `konfiguration` (by default $XDG_CONFIG_HOME,
        else `heim`/.config): a session started with an environment of its own names
        its folder here."""
        ssh = Path(heim) / ".ssh"
        ssh.mkdir(parents=True, exist_ok=True)
        os.chmod(ssh, 0o700)
        dienst = self.tmp / "dienst"
        for quelle, ziel, modus in (("client", "id_ed25519", 0o600),
                                    ("client.pub", "id_ed25519.pub", 0o644)):
            shutil.copyfile(dienst / quelle, ssh / ziel)
            os.chmod(ssh / ziel, modus)
        typ, schluessel = (dienst / "host.pub").read_text().split()[:2]
        (ssh / "known_hosts").write_text(f"[{HOST}]:{self.port} {typ} {schluessel}\n")
        (ssh / "config").write_text(
            f"Host {HOST}\n"
            f"    HostName {HOST}\n"
            f"    Port {self.port}\n"
            f"    User {self.benutzer}\n"
            f"    IdentityFile {ssh / 'id_ed25519'}\n"
            "    IdentitiesOnly yes\n"
            f"    UserKnownHostsFile {ssh / 'known_hosts'}\n"
            "    StrictHostKeyChecking yes\n"
            "    PasswordAuthentication no\n"
            "    KbdInteractiveAuthentication no\n"
            "    BatchMode yes\n")
        for datei in ("known_hosts", "config"):
            os.chmod(ssh / datei, 0o600)
        # KIO keeps logins in KWallet: its daemon would be started (and outlive the
        # test's session bus), and could ask to make a wallet in a window nobody sees.
        konfiguration = Path(konfiguration or os.environ.get("XDG_CONFIG_HOME")
                             or Path(heim) / ".config")
        konfiguration.mkdir(parents=True, exist_ok=True)
        (konfiguration / "kwalletrc").write_text("[Wallet]\nEnabled=false\n")
        return ssh

    def sitzungen(self):
        """The processes that serve the connections open now (below the listener)."""
        return _nachkommen(self.prozess.pid) if self.prozess else []

    def anhalten(self):
        """The server stops answering: the listener and every process serving a
        connection get SIGSTOP. Connections stay open, and new ones are accepted by the
        kernel but greeted by no one. `fortsetzen()` undoes it, `beenden()` too."""
        _anhalten(self.prozess.pid)
        self.angehalten.append(self.prozess.pid)
        for p in self.sitzungen():
            _anhalten(p)
            self.angehalten.append(p)

    def fortsetzen(self):
        for p in self.angehalten:
            _signal(p, signal.SIGCONT)
        self.angehalten = []
