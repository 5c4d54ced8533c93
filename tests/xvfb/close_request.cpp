// The close request a window manager sends when its close button is
// pressed: a WM_DELETE_WINDOW client message. Sent directly, so the tests
// need no window manager. Kept apart because Xlib's names (Window,
// Display) would clash with the harness's own.
#include <X11/Xlib.h>

#include <string>

namespace xvfb {

bool SendDeleteWindow(const std::string& display, unsigned long window) {
  ::Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(connection, window, False, NoEventMask, &event) != 0;
  XSync(connection, False);
  XCloseDisplay(connection);
  return sent;
}

}  // namespace xvfb
