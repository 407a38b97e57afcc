// Times, stage by stage, what happens between reading a message file and the body's first
// paint: a plain read of the file (the floor the reader is held to), the message reader,
// the decode check, the paragraph index, the UTF-16 index, the body control taking the
// text over (its buffer and both indexes again), its first layout and paint into a
// pixmap on Qt's offscreen platform, and the events the change left posted. Bodies: 50 MB of
// ordinary CR LF lines, the reference of every ratio, and 50 MB bodies hard for one stage or
// another, 150 MB and 500 MB of ordinary lines. The bodies take turns round by round; each stage's
// median is printed beside its ratio to the same stage on ordinary 50 MB in the same run. Usage:
// bench_open_stages DIRECTORY ROUNDS BODY...   (BODY names from kBodies below; the message files
// are written into DIRECTORY, which the caller removes)

#include <QApplication>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "message/message_reader.h"
#include "runtime/code_page.h"
#include "text/body_encoding.h"
#include "text/gap_buffer.h"
#include "text/paragraph_index.h"
#include "text/utf16_index.h"
#include "toolkit/body/body_view.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::size_t kMegabyte = 1'000'000;
// The body control's size in the window at its design size.
constexpr int kViewWidth = 560;
constexpr int kViewHeight = 320;

struct TBody {
  std::string_view name;
  std::string_view label;
  // Repeated whole until the body holds at least megabytes.
  std::string unit;
  std::size_t megabytes;
};

std::string UndecodableBytes() {
  // No byte of 0x80-0xFF followed by the next one begins a valid UTF-8 sequence.
  std::string unit;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    unit += static_cast<char>(byte);
  }
  return unit;
}

const std::string kSentence =
    "Please find the figures for the second quarter below; the totals are";
// Ideographs, kana and hangul without a space, 23 characters of three bytes.
const std::string kCjkSentence =
    "\u7b2c\u4e8c\u5b63\u5ea6\u7684\u6570\u5b57\u5982\u4e0b\u6240\u793a\u3001\u5408\u8a08\u306f"
    "\u6dfb\u4ed8\u306e\u901a\u308a\u3067\ud55c\uae00";
// The sentence's letters alone: no place where a line may break.
const std::string kLetters = "PleasefindthefiguresforthesecondquarterbelowthetotalsareWithregards";

const std::vector<TBody> kBodies = {
    {"lines-50mb", "50 MB of CR LF lines", kSentence + "\r\n", 50},
    {"lf-50mb", "50 MB of LF only", "\n", 50},
    {"crlf-50mb", "50 MB of CR LF only", "\r\n", 50},
    {"cjk-50mb", "50 MB of CJK lines", kCjkSentence + "\r\n", 50},
    {"nospace-50mb", "50 MB, one line, no space", kLetters, 50},
    {"undecodable-50mb", "50 MB of bytes 0x80-0xFF", UndecodableBytes(), 50},
    {"lines-150mb", "150 MB of CR LF lines", kSentence + "\r\n", 150},
    {"lines-500mb", "500 MB of CR LF lines", kSentence + "\r\n", 500},
};
constexpr std::string_view kReference = "lines-50mb";

enum TStage { Plain, Reader, Decode, Paragraphs, Utf16, Control, Paint, Events, StageCount };
constexpr const char* kStageNames[StageCount] = {"plain read", "reader",  "decode", "paragraphs",
                                                 "utf16",      "control", "paint",  "events"};

struct TSamples {
  std::vector<double> stage[StageCount];
  std::vector<double> total;
};

const TBody& BodyNamed(std::string_view name) {
  for (const TBody& body : kBodies) {
    if (body.name == name) {
      return body;
    }
  }
  throw std::invalid_argument("no body named " + std::string(name));
}

std::string PathOf(const std::string& directory, const TBody& body) {
  return directory + "/" + std::string(body.name) + ".vtmsg";
}

// Returns the body's size in bytes.
std::size_t WriteMessage(const std::string& path, const TBody& body) {
  std::ofstream out(path, std::ios::binary);
  out << "anna.berg@example.org\r\n14.03.2025 09:26:53\r\nyou@example.org\r\n\r\n";
  std::string block;
  while (block.size() < kMegabyte) {
    block += body.unit;
  }
  std::size_t written = 0;
  for (; written < body.megabytes * kMegabyte; written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path);
  }
  return written;
}

std::string PlainRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  return bytes;
}

class TStopwatch {
 public:
  // The milliseconds since the last lap.
  double Lap() {
    const TClock::time_point now = TClock::now();
    const double elapsed = std::chrono::duration<double, std::milli>(now - last).count();
    last = now;
    return elapsed;
  }

 private:
  TClock::time_point last = TClock::now();
};

// One round of every stage on one message file. Work that no stage of the program does
// (the copy that gives the control a text of its own, freeing) stays out of the laps.
void Measure(const std::string& path, TSamples& samples) {
  std::size_t checked = 0;
  {
    TStopwatch watch;
    checked += PlainRead(path).size();
    samples.stage[Plain].push_back(watch.Lap());
  }
  TBodyView view(nullptr);
  view.resize(kViewWidth, kViewHeight);
  view.show();
  QApplication::processEvents();
  std::string text;
  {
    TStopwatch watch;
    std::string body = ReadMessageFile(path).body;
    samples.stage[Reader].push_back(watch.Lap());
    std::string decoded = TBodyEncoding(TCodePage::Current()).Decoded(std::move(body));
    samples.stage[Decode].push_back(watch.Lap());
    TGapBuffer buffer(std::move(decoded));
    const TParagraphIndex paragraphs(buffer);
    samples.stage[Paragraphs].push_back(watch.Lap());
    const TUtf16Index utf16(buffer);
    samples.stage[Utf16].push_back(watch.Lap());
    checked += paragraphs.ParagraphCount() + utf16.Units();
    text = std::string(buffer.Contiguous());
  }
  TStopwatch watch;
  view.SetText(std::move(text));
  samples.stage[Control].push_back(watch.Lap());
  // The first paint lays out what the view shows; the update the change asked for follows.
  const QPixmap painted = view.grab();
  samples.stage[Paint].push_back(watch.Lap());
  QApplication::processEvents();
  samples.stage[Events].push_back(watch.Lap());
  if (painted.isNull() || checked == 0) {
    throw std::runtime_error("nothing was read or painted of " + path);
  }
  const std::size_t round = samples.total.size();
  samples.total.push_back(samples.stage[Reader][round] + samples.stage[Decode][round] +
                          samples.stage[Control][round] + samples.stage[Paint][round] +
                          samples.stage[Events][round]);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t count = values.size();
  return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

void PrintTable(const std::vector<const TBody*>& bodies, std::map<std::string_view, TSamples>& all,
                bool ratios) {
  const TSamples& reference = all[kReference];
  std::printf("  %-26s", "body");
  for (const char* stage : kStageNames) {
    std::printf(" %10s", stage);
  }
  std::printf(" %10s\n", "total");
  for (const TBody* body : bodies) {
    if (ratios && body->name == kReference) {
      continue;
    }
    const TSamples& samples = all[body->name];
    std::printf("  %-26s", std::string(body->label).c_str());
    for (int stage = 0; stage < StageCount; ++stage) {
      const double median = Median(samples.stage[stage]);
      if (ratios) {
        std::printf(" %10.2f", median / Median(reference.stage[stage]));
      } else {
        std::printf(" %10.1f", median);
      }
    }
    const double total = Median(samples.total);
    std::printf(" %10.2f\n", ratios ? total / Median(reference.total) : total);
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 4) {
      throw std::invalid_argument("usage: bench_open_stages DIRECTORY ROUNDS BODY...");
    }
    std::setlocale(LC_ALL, "");
    QApplication application(argc, argv);
    const std::string directory = argv[1];
    const int rounds = std::stoi(argv[2]);
    std::vector<const TBody*> bodies{&BodyNamed(kReference)};
    for (int index = 3; index < argc; ++index) {
      if (argv[index] != kReference) {
        bodies.push_back(&BodyNamed(argv[index]));
      }
    }
    std::printf("open_stages: locale character set %s, body control %dx%d px on Qt's %s platform\n",
                TCodePage::Current().Name().c_str(), kViewWidth, kViewHeight,
                QGuiApplication::platformName().toUtf8().constData());
    for (const TBody* body : bodies) {
      const std::size_t size = WriteMessage(PathOf(directory, *body), *body);
      std::printf("  %-26s %zu bytes of body\n", std::string(body->label).c_str(), size);
    }
    std::map<std::string_view, TSamples> all;
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t index = 0; index < bodies.size(); ++index) {
        const TBody& body = *bodies[(round + index) % bodies.size()];
        Measure(PathOf(directory, body), all[body.name]);
      }
    }
    std::printf(
        "\nmilliseconds, median of %d rounds; total = reader + decode + control + paint + events, "
        "the "
        "program's path (paragraphs and utf16 are the indexes that control builds again)\n",
        rounds);
    PrintTable(bodies, all, false);
    std::printf(
        "\nratios to the same stage on 50 MB of CR LF lines (goal for the total: at most "
        "1.5 for the 50 MB bodies, 10 for 500 MB)\n");
    PrintTable(bodies, all, true);
    if (all.count("undecodable-50mb") && all.count("lines-150mb")) {
      std::printf(
          "  50 MB of bytes 0x80-0xFF / 150 MB of CR LF lines (the same UTF-8 size), total: "
          "%.2f (goal at most 1.5)\n",
          Median(all["undecodable-50mb"].total) / Median(all["lines-150mb"].total));
    }
    if (all.count("lines-500mb")) {
      std::printf("  500 MB of CR LF lines, total / its plain read: %.2f (goal at most 5)\n",
                  Median(all["lines-500mb"].total) / Median(all["lines-500mb"].stage[Plain]));
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_open_stages: %s\n", error.what());
    return 1;
  }
}
