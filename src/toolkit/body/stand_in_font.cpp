// StandInFamilies: the fonts are those of Qt's own layout of the stand-ins.

#include "toolkit/body/stand_in_font.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "toolkit/body/display_text.h"

QStringList StandInFamilies(const QFont& font) {
  QStringList families = font.families();
  if (families.isEmpty()) {
    families.append(font.family());
  }
  // A character of the body's font is drawn from it first anyway.
  const QString own = QFontInfo(font).family();
  const QString characters = StandInCharacters();
  for (const QChar character : characters) {
    QTextLayout layout(QString(character), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
      const QString family = run.rawFont().familyName();
      if (!family.isEmpty() && family != own && !families.contains(family)) {
        families.append(family);
      }
    }
  }
  return families;
}
