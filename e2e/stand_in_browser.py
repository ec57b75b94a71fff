"""The system browser for sign-in tests: the desktop's handler for http and
https addresses (installed by `install`). It records the address it was asked
to open, waits until the test lets it go on (a file appears), then follows the
redirects as a browser would and records the last page it was shown.

Files, in $VANTORY_E2E_BROWSER_DIR: opened.txt (the address), go (made by the
test), page.html (the final page), final.txt (the final address)."""
import os
import sys
import time
import urllib.error
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))


def install(env, folder):
    """Makes this script the http(s) handler of the desktop that `env` describes."""
    apps = os.path.join(env["XDG_DATA_HOME"], "applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(apps, "vantory-stand-in-browser.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Stand-in browser\n"
                f"Exec=/usr/bin/python3 {os.path.join(HERE, 'stand_in_browser.py')} %u\n"
                "MimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n")
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    with open(os.path.join(env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\nx-scheme-handler/http=vantory-stand-in-browser.desktop\n"
                "x-scheme-handler/https=vantory-stand-in-browser.desktop\n")
    env["VANTORY_E2E_BROWSER_DIR"] = folder
    os.makedirs(folder, exist_ok=True)


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


def main(url):
    folder = os.environ["VANTORY_E2E_BROWSER_DIR"]
    with open(os.path.join(folder, "opened.txt"), "w") as f:
        f.write(url)
    deadline = time.monotonic() + 120
    while not os.path.exists(os.path.join(folder, "go")) and time.monotonic() < deadline:
        time.sleep(0.1)
    opener = urllib.request.build_opener(NoRedirect)
    page = ""
    for _ in range(10):
        try:
            with opener.open(url, timeout=120) as resp:
                page = resp.read().decode(errors="replace")
                break
        except urllib.error.HTTPError as e:
            if e.code in (301, 302, 303, 307, 308) and e.headers.get("Location"):
                url = urllib.parse.urljoin(url, e.headers["Location"])
                continue
            page = e.read().decode(errors="replace")
            break
    with open(os.path.join(folder, "final.txt"), "w") as f:
        f.write(url)
    with open(os.path.join(folder, "page.html"), "w") as f:
        f.write(page)


if __name__ == "__main__":
    main(sys.argv[1])
