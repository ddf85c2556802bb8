"""The announcement ticker on a real X server, fed by an HTTP server on the
loopback interface: the program built with its feed address there fetches
the feed, shows its titles in the status bar, and a click on the bar opens
the shown title's link with the default web handler."""

import http.server
import os
import threading
import time
import unittest

from panel import POINTER_AWAY, STATUS_BAR, client_point
from processes import wait_until
from targets import Recorder, make_default_handler
from xsession import XSession

FEED_PATH = "/gg/dresk.txt"
FEED = b"[gg]\r\nFirst=http://first.example/\r\nSecond=http://second.example/\r\n"
LINKS = ("http://first.example/", "http://second.example/")
# Fetched at the first 5-second tick, shown at the second; the rest is margin.
TITLE_TIMEOUT = 25


class FeedHandler(http.server.BaseHTTPRequestHandler):
    """Serves the feed and notes every requested path."""

    def do_GET(self):
        self.server.requested.append(self.path)
        if self.path != FEED_PATH:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(FEED)))
        self.end_headers()
        self.wfile.write(FEED)

    def log_message(self, *args):
        """Requests are checked through server.requested, not a log."""


def start_feed_server(port):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), FeedHandler)
    server.requested = []
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    return server, thread


class AnnouncementTickerTest(unittest.TestCase):
    def test_a_click_on_the_status_bar_opens_the_link_of_the_shown_title(self):
        server, thread = start_feed_server(int(os.environ["TOLVANE_LOOPBACK_FEED_PORT"]))
        self.addCleanup(thread.join)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        with XSession("openbox") as session:
            browser = Recorder(session.root, "browser")
            make_default_handler(session, browser, ["x-scheme-handler/http"])
            program = session.program(binary=os.environ["TOLVANE_LOOPBACK_FEED_BIN"])
            program.write_position(left=100, top=200)
            session.move_pointer(*POINTER_AWAY)
            panel = session.geometry(program.start().panel())
            status_bar = client_point(panel, STATUS_BAR)

            def clicked_title_opened():
                # A click before the first title is shown opens nothing.
                session.click(*status_bar)
                time.sleep(0.5)
                return browser.runs()
            runs = wait_until(clicked_title_opened, TITLE_TIMEOUT,
                              what="a shown title opened by a click")

            self.assertIn(FEED_PATH, server.requested)
            for run in runs:
                self.assertIn(run.removeprefix("run "), LINKS)


if __name__ == "__main__":
    unittest.main()
