"""Debian's headless Chromium through chromium-driver, with a viewport of an exact size."""
import sys
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service

CHROMEDRIVER = "/usr/bin/chromedriver"
CHROMIUM = "/usr/bin/chromium"


def make_driver(width=1600, height=1054):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--hide-scrollbars", "--no-first-run", "--disable-extensions",
                     "--window-size=%d,%d" % (width, height)]:
        options.add_argument(argument)
    driver = start_chrome(options)
    driver.set_page_load_timeout(20)
    driver.set_script_timeout(20)
    set_viewport(driver, width, height)
    return driver


def start_chrome(options):
    """The driver and its browser; a start that fails is tried once more before the test fails.

    On a busy machine chromedriver now and then exits at its start (status 1) and passes when
    started again: that says nothing of the pages under test."""
    try:
        return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    except WebDriverException as error:
        print("browser: chromedriver did not start (%s); trying once more" % str(error).strip().splitlines()[0],
              file=sys.stderr)
        time.sleep(2)
        return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def set_viewport(driver, width, height):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
