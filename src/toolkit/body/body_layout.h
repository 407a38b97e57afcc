#pragma once
// The body's text laid out for the screen, a stretch at a time: a paragraph
// (the text between two line breaks), or a piece of one when it is long, so
// that no layout ever holds more than a piece; a stretch is laid out in
// segments of about a screen (see stretch_layout.h). Only what is drawn or
// walked through is laid out, each once while it stays in the cache.

#include <QColor>
#include <QFont>

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "text/body_text.h"
#include "text/piece_cuts.h"
#include "toolkit/body/stretch_layout.h"
#include "toolkit/body/text_boundaries.h"

// A line on the screen: the stretch it is in and its number there.
struct TLinePlace {
  TStretch stretch;
  int line = 0;
};

class TBodyLayout {
 public:
  // A paragraph longer than this is laid out in pieces, cut where TPieceCuts
  // cuts it, so that what a screen needs costs the same at any paragraph
  // length.
  static constexpr std::size_t kPiece = 2 * TPieceCuts::kLeast;

  explicit TBodyLayout(const TBodyText& text) : body(text) {}

  // A change of font, width, wrapping or the stand-ins' colour lays
  // everything out anew, and says so.
  bool Configure(const QFont& font, qreal width, bool wrap, const QColor& standInInk);
  // The text's bytes [from, to) were replaced by inserted bytes: the stretches
  // of the paragraphs it touched are laid out anew, the others moved.
  void Edited(std::size_t from, std::size_t to, std::size_t inserted);
  void Clear();
  // Lays out the cursor's stretch with text being composed at position.
  void SetPreedit(std::size_t position, const QString& text,
                  const QList<QTextLayout::FormatRange>& formats);

  TStretch StretchAt(std::size_t position) const;
  // The stretch that holds the character before the position: at the edge of
  // two pieces of a paragraph, the earlier one.
  TStretch StretchBefore(std::size_t position) const;
  bool Next(TStretch& stretch) const;
  bool Previous(TStretch& stretch) const;
  TStretchLayout& At(const TStretch& stretch);

  TLinePlace PlaceOf(std::size_t position);
  bool NextLine(TLinePlace& place);
  bool PreviousLine(TLinePlace& place);
  qreal HeightOf(const TLinePlace& place);
  std::size_t StartOf(const TLinePlace& place);

  std::size_t LayoutsMade() const { return source.made; }
  std::size_t LongestPiece() const { return cuts.LongestPiece(); }

  // Drops the layouts that the last drawing did not use.
  void KeepOnly(const std::vector<std::size_t>& starts);

 private:
  TStretch PieceAt(std::size_t paragraphStart, std::size_t paragraphEnd,
                   std::size_t position) const;
  std::shared_ptr<TLaidText> Lay(const TStretch& stretch);
  void KeepLaid(const std::shared_ptr<TLaidText>& laid, std::size_t bytes);

  // The segments of the stretches an edit touched, for their next layout.
  void KeepSeeds(std::size_t from, std::size_t to, std::size_t inserted);

  const TBodyText& body;
  TTextBoundaries boundaries;
  TPieceCuts cuts{boundaries};
  // The stretches last found: the questions of one key or one drawing are
  // about a few of them, asked again and again.
  mutable std::array<std::optional<TStretch>, 64> recent;
  mutable std::size_t recentNext = 0;
  TSegmentSource source;
  std::unordered_map<std::size_t, std::unique_ptr<TStretchLayout>> cache;
  // The laid texts of the stretches in the cache, by their bytes, and those
  // laid out last, kept a while for the stretches that an edit before them
  // cuts otherwise, whose bytes come round again in a repeated run.
  std::unordered_map<std::string, std::weak_ptr<TLaidText>> byBytes;
  std::deque<std::pair<std::shared_ptr<TLaidText>, std::size_t>> lastLaid;
  std::size_t lastLaidBytes = 0;
  std::size_t preeditPosition = 0;
  TPreedit preedit;
};
