/*
 * Makes the character formats of the styles from a palette of colours, either one of the two
 * default sets or a palette the caller fills. A format sets only the properties its style is
 * about, so that formats merged on the same text keep what the others set.
 */
#include "editor/style/StyleFormats.h"

#include <QFont>

namespace ombrel::editor {

EditorPalette defaultEditorPalette(bool dark)
{
    EditorPalette p;
    p.dark = dark;
    if (dark) {
        p.fg = QColor("#e6e4df"); p.mut = QColor("#8f8b83"); p.cmt = QColor("#8a9a78");
        p.hid = QColor("#7d7a74"); p.note = QColor("#d0a86a"); p.warn = QColor("#e0a040");
        // The fourth number is the opacity out of 255: at 50 the tint covers about a fifth, and
        // what lies under it still shows.
        p.warnbg = QColor(224, 160, 64, 50); p.err = QColor("#ef6b5e"); p.acc = QColor("#a4ad5c");
        p.accfg = QColor("#1a1a17"); p.accsoft = QColor(164, 173, 92, 40); p.cur = QColor(255, 255, 255, 14);
        p.slidebg = QColor("#3a3d2a"); p.slidefg = QColor("#d8dcb0");
    } else {
        p.fg = QColor("#22211f"); p.mut = QColor("#85817a"); p.cmt = QColor("#6b7a58");
        p.hid = QColor("#9a968f"); p.note = QColor("#9a6a1c"); p.warn = QColor("#b06d00");
        p.warnbg = QColor(240, 170, 40, 45); p.err = QColor("#c8372d"); p.acc = QColor("#6b7430");
        p.accfg = QColor("#ffffff"); p.accsoft = QColor(107, 116, 48, 30); p.cur = QColor(0, 0, 0, 10);
        p.slidebg = QColor("#e8ebd2"); p.slidefg = QColor("#4a5020");
    }
    return p;
}

StyleFormats StyleFormats::make(const EditorPalette &p)
{
    StyleFormats f;
    f.cabec.setForeground(p.note);
    f.cabec.setFontWeight(QFont::DemiBold);
    f.hidden.setForeground(p.hid);
    f.hidden.setFontStrikeOut(true);
    f.comment.setForeground(p.cmt);
    f.comment.setFontItalic(true);
    f.noteLine.setForeground(p.note);
    f.noteLine.setFontItalic(true);
    f.tira.setForeground(p.slidefg);
    f.tira.setBackground(p.slidebg);
    f.tira.setFontWeight(QFont::Bold);
    f.strong.setFontWeight(QFont::Bold);
    f.em.setFontItalic(true);
    // Works on a copy, so the palette's own colour stays opaque.
    QColor dim = p.mut;
    dim.setAlphaF(0.7f);
    f.mark.setForeground(dim);
    // Normal weight and no slant are set outright, not left out: only a property that is set can
    // undo bold or italic when formats are merged.
    f.mark.setFontWeight(QFont::Normal);
    f.mark.setFontItalic(false);
    f.bad.setForeground(p.warn);
    f.bad.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    f.bad.setUnderlineColor(p.err);
    // Shares its text colour and wavy line with `bad`; the tinted background and the colour of the
    // line tell them apart.
    f.over.setForeground(p.warn);
    f.over.setBackground(p.warnbg);
    f.over.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    f.over.setUnderlineColor(p.warn);
    // The language mark of a translation line recedes like markup, in the
    // accent colour so that the languages part at a glance.
    QColor lang = p.acc;
    lang.setAlphaF(0.75f);
    f.langMark.setForeground(lang);
    f.langMark.setFontWeight(QFont::Normal);
    f.langMark.setFontItalic(false);
    f.errLine.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    f.errLine.setUnderlineColor(p.err);
    f.errLine.setForeground(p.err);
    return f;
}

} // namespace ombrel::editor
