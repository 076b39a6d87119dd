"""Debian's headless Chromium through chromium-driver, with a viewport of an exact size."""
import sys
import time
import base64
import struct
import zlib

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


def print_pdf(driver, path):
    """The page as Chromium prints it to A4 (the page's own @page rules), into `path`."""
    result = driver.execute_cdp_cmd("Page.printToPDF", {"preferCSSPageSize": True, "printBackground": False})
    with open(path, "wb") as f:
        f.write(base64.b64decode(result["data"]))


def grey_png(png):
    """A screenshot's pixels as grey levels 0-255 (ITU-R 601 weights), rows of lists: the PNGs
    Chromium writes (8-bit RGB or RGBA, not interlaced), read without an imaging library."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        data = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", data)
        elif kind == b"IDAT":
            idat += data
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("an unexpected PNG layout %r" % (header,))
    channels = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([(299 * line[x] + 587 * line[x + 1] + 114 * line[x + 2]) // 1000
                     for x in range(0, stride, channels)])
        previous = line
    return rows
