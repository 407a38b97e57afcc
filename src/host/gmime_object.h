#pragma once
// GMime's and GLib's reference-counted objects held by RAII: a TGObject<T>
// drops its reference when it goes, so no path through the host leaks one.

#include <glib-object.h>
#include <gmime/gmime.h>

#include <memory>

struct TGObjectUnref {
  void operator()(void* object) const {
    if (object != nullptr) {
      g_object_unref(object);
    }
  }
};

template <class T>
using TGObject = std::unique_ptr<T, TGObjectUnref>;

struct TGFree {
  void operator()(void* memory) const { g_free(memory); }
};
// A string that GLib allocated and the caller frees.
using TGString = std::unique_ptr<char, TGFree>;

// GMime set up for the lifetime of this object; one in main, one in each test program.
class TGMimeLibrary {
 public:
  TGMimeLibrary() { g_mime_init(); }
  ~TGMimeLibrary() { g_mime_shutdown(); }
  TGMimeLibrary(const TGMimeLibrary&) = delete;
  TGMimeLibrary& operator=(const TGMimeLibrary&) = delete;
};
