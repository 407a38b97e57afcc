#pragma once
// Qt's font database, filled on a helper thread while the main thread starts
// Qt and its accessibility bridge. Filling it is the longest step of the
// start-up, and none of it needs the main thread: first fontconfig reads its
// configuration, which needs no Qt at all, then Qt lists the fonts once its
// application exists. The font engines are each thread's own, so the main
// thread still loads the one it draws with. Every font that the window uses is
// the one it would have used without this: the same fontconfig, the same
// database.

#include <semaphore>
#include <thread>

class TFontPreparation {
 public:
  // Before Qt's application is created.
  void Begin();
  // Once Qt's application exists.
  void ApplicationCreated();
  // Waits for the database; before anything asks for a font, or fontconfig
  // would read its configuration a second time on the main thread.
  void Finish();

 private:
  void Prepare();

  std::thread helper;
  std::binary_semaphore applicationReady{0};
};
