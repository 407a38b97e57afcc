#pragma once
// The error box's text for the exception being handled, as UTF-8, so that a
// test reads what the user would read; and the same for work done in a child
// process, where a limit or a mount must not reach the test itself.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "app/error_text.h"
#include "runtime/code_page.h"

// In English unless the language's code says otherwise.
inline std::string WordedError(std::string_view language = "E") {
  return TCodePage("UTF-8").FromUtf16(
      ErrorText(std::current_exception(), FindLanguage(language)->errors));
}

// Runs prepare, then work, in a child; returns the words of what work raised,
// or noError when it raised nothing.
inline std::string WordedErrorInChild(const std::function<void()>& prepare,
                                      const std::function<void()>& work,
                                      const std::string& noError) {
  int channel[2];
  if (pipe(channel) != 0) {
    return "no pipe";
  }
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    prepare();
    std::string text = noError;
    try {
      work();
    } catch (...) {
      text = WordedError();
    }
    const ssize_t written = write(channel[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(channel[1]);
  std::string text;
  char buffer[512];
  for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(count));
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return text;
}
