"""The board's web page as pictures (scripts/web-screenshots)."""
import argparse
import datetime
import os
import tempfile
import time

import browser
import webtest

SIZES = [(1600, 1054), (1280, 720)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--logger", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="uchet-web-shots-") as tmp:
        # The demo day up to now, in the default window when it holds the present time.
        webtest.make_data(args.logger, tmp)
        now = datetime.datetime.now().strftime("%H:%M")
        window = ("08:00", "20:30") if "08:30" <= now <= "20:30" else webtest.window_around_now()
        daemon = webtest.Daemon(args.web, tmp, extra=["--from", window[0], "--to", window[1]])
        driver = browser.make_driver()
        try:
            for width, height in SIZES:
                browser.set_viewport(driver, width, height)
                driver.get(daemon.base)
                webtest_deadline = time.monotonic() + webtest.TIMEOUT
                while driver.execute_script("return document.getElementById('LabelAll').textContent") == "0":
                    if time.monotonic() > webtest_deadline:
                        raise RuntimeError("the page did not fill in")
                    time.sleep(0.1)
                time.sleep(0.5)  # fonts and the fit to the window
                path = os.path.join(args.out, "web-%dx%d.png" % (width, height))
                driver.save_screenshot(path)
                print(path)
        finally:
            driver.quit()
            daemon.stop()


if __name__ == "__main__":
    main()
