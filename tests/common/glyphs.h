#pragma once
// Whether a text is drawn with real glyphs or with the empty box a font draws
// for a character it does not have: the text laid out with a font as the
// toolkit lays it out for drawing (the face asked for, then its fallback
// faces), glyph by glyph. Glyph 0 of every face is that box.
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

// Text samples of the scripts a catalogue of songs may hold, one a row.
struct ScriptSample {
    const char *script;
    const char *text; // UTF-8
};

inline const ScriptSample kScriptSamples[] = {
    {"Chinese", "月亮代表我的心"},
    {"Japanese kana", "さくらんぼ カラオケ"},
    {"Korean", "사랑해요"},
    {"Arabic", "أم كلثوم"},
    {"Hebrew", "שיר השירים"},
    {"Thai", "เพลงรัก"},
    {"Devanagari", "गीत संगीत"},
    {"Cyrillic", "Калинка"},
    {"Greek", "Τα παιδιά του Πειραιά"},
};

struct GlyphCheck {
    int boxes = 0;     // glyphs drawn as the missing-glyph box
    QStringList faces; // the faces the glyphs come from
};

inline GlyphCheck checkGlyphs(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    GlyphCheck out;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        // With no face at all for a script the toolkit draws boxes from a
        // stand-in that has no font tables (and no name to ask for).
        const QRawFont raw = run.rawFont();
        const bool face = raw.isValid() && !raw.fontTable("cmap").isEmpty();
        const QString name = face ? raw.familyName() : QStringLiteral("(boxes)");
        if (!out.faces.contains(name))
            out.faces << name;
        for (quint32 glyph : run.glyphIndexes())
            if (glyph == 0 || !face)
                ++out.boxes;
    }
    return out;
}
