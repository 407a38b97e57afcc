// Prints a digest of what a window shows, its pixels read back from the X
// server, so that a test can tell whether a key changed the picture and
// whether another key brought the first one back.
// Usage: window_digest WINDOW-ID   (decimal or 0x hexadecimal, as xdotool gives it)

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct TFreeDeleter {
  void operator()(void* pointer) const { std::free(pointer); }
};

std::uint64_t Fnv1a(const std::uint8_t* bytes, int size) {
  std::uint64_t digest = 14695981039346656037ULL;
  for (int i = 0; i < size; ++i) {
    digest = (digest ^ bytes[i]) * 1099511628211ULL;
  }
  return digest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_digest WINDOW-ID\n");
    return 2;
  }
  const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "window_digest: cannot connect to the X server\n");
    return 1;
  }
  std::unique_ptr<xcb_get_geometry_reply_t, TFreeDeleter> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!geometry) {
    std::fprintf(stderr, "window_digest: no window %s\n", argv[1]);
    return 1;
  }
  std::unique_ptr<xcb_get_image_reply_t, TFreeDeleter> image(
      xcb_get_image_reply(connection,
                          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                        geometry->width, geometry->height, ~0U),
                          nullptr));
  if (!image) {
    std::fprintf(stderr, "window_digest: cannot read the pixels of %s\n", argv[1]);
    return 1;
  }
  std::printf("%016llx\n",
              static_cast<unsigned long long>(
                  Fnv1a(xcb_get_image_data(image.get()), xcb_get_image_data_length(image.get()))));
  xcb_disconnect(connection);
  return 0;
}
