#include "services/theme/StyleSheet.h"

#include <algorithm>
#include <vector>

namespace ombrel::app {

namespace {

QString cssColour(const QColor &c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

const char *const sheet = R"css(
QWidget { font-size: 14px; }
QWidget#mainRoot, QWidget#workspace { background: @bg; }
QLabel[muted="true"] { color: @mut; }
QLabel[kind="err"] { color: @err; }
QLabel[kind="warn"] { color: @warn; }

QPushButton {
  background: @control; color: @fg; border: 1px solid @controlLine; border-radius: 6px;
  padding: 5px 14px; min-height: 20px;
}
QPushButton:hover { background: @hover; }
QPushButton:focus { border: 2px solid @acc; padding: 4px 13px; }
QPushButton[primary="true"] { background: @acc; color: @accfg; border: 1px solid @acc; }
QPushButton[primary="true"]:focus { border: 2px solid @fg; padding: 4px 13px; }
QPushButton[danger="true"] { color: @err; border-color: @err; }
QPushButton:disabled { color: @mut; background: @bg; }
QToolButton { background: transparent; color: @fg; border: 1px solid transparent; border-radius: 5px; padding: 2px 6px; }
QToolButton:hover { background: @hover; border-color: @line; }
QToolButton:checked { background: @accsoft; border-color: @acc; color: @fg; }
QWidget#paneHead { background: @panel; border-bottom: 1px solid @line; }
QLabel#warnSummary { color: @mut; }

QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QComboBox {
  background: @control; color: @fg; border: 1px solid @controlLine; border-radius: 5px; padding: 4px 6px;
  selection-background-color: @selbg; selection-color: @fg;
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QComboBox:focus { border: 1px solid @acc; }
QComboBox QAbstractItemView { background: @panel; color: @fg; selection-background-color: @accsoft; selection-color: @fg; border: 1px solid @line; }
QCheckBox { spacing: 8px; }
QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid @controlLine; border-radius: 4px; background: @control; }
QCheckBox::indicator:checked { background: @acc; border-color: @acc; image: url(:/ui/check.png); }
QCheckBox:focus { color: @fg; }

QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar::handle:vertical { background: @controlLine; border-radius: 4px; min-height: 30px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle:horizontal { background: @controlLine; border-radius: 4px; min-width: 30px; margin: 2px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QToolTip { background: @tipbg; color: @tipfg; border: none; padding: 4px 8px; }

QWidget#dialogLayer { background: @scrim; }
QFrame#dialogCard { background: @panel; border: 1px solid @line; border-radius: 10px; }
QLabel#dialogTitle { font-size: 16px; font-weight: 600; }
QLabel#dialogMessage { color: @fg; }
QLabel#formLabel { color: @mut; font-size: 13px; }

QWidget#statusBar { background: @panel; border-top: 1px solid @line; }
QWidget#statusBar QLabel { color: @mut; font-size: 13px; }
QWidget#statusBar QLabel#msg { color: @fg; }
QWidget#statusBar QLabel#sLog { color: @err; }

QWidget#logside { background: @panel; }
QWidget#lsplit { background: @line; }
QWidget#lsplit:hover { background: @acc; }
QLabel#lgTitle { font-weight: 600; font-size: 15px; }
QWidget#lgFilter QToolButton { border: 1px solid @line; border-radius: 11px; padding: 2px 9px; color: @mut; font-size: 12px; }
QWidget#lgFilter QToolButton:hover { background: @hover; }
QWidget#lgFilter QToolButton[active="true"] { background: @accsoft; border-color: @acc; color: @fg; }
QTextBrowser#lgBody { background: @panel; border: none; border-top: 1px solid @line; border-bottom: 1px solid @line; }

QToolButton#tabClose { border: none; padding: 0 4px; color: @mut; font-size: 15px; }
QToolButton#tabClose:hover { color: @fg; background: @hover; }
QWidget#welcome { background: @bg; }
QLabel#wTitle { font-size: 34px; font-weight: 600; }
QPushButton[big="true"] { border-radius: 10px; min-height: 84px; min-width: 240px; padding: 6px 12px; }
QPushButton[big="true"]:focus { padding: 5px 11px; }
QLabel#wBigText { font-size: 16px; font-weight: 600; }
QLabel#wRecentTitle { font-weight: 600; color: @mut; }
QPushButton#wRecentOpen, QPushButton#wRecentPresent { text-align: left; }

QFrame#tip { background: @tipbg; border-radius: 6px; }
QFrame#tip QLabel { color: @tipfg; font-size: 13px; background: transparent; }
QFrame#tip QLabel#tipKey { color: @mut; }
)css";

} // namespace

QString withTokens(QString css, const Palette &palette)
{
    // Longest names first so "@accfg" is not read as "@acc" + "fg".
    std::vector<std::pair<QString, QString>> names;
    for (int t = 0; t < int(Token::count); ++t)
        names.emplace_back(QLatin1Char('@') + Palette::tokenName(Token(t)), cssColour(palette[Token(t)]));
    std::sort(names.begin(), names.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[name, colour] : names)
        css.replace(name, colour);
    return css;
}

QString appStyleSheet(const Palette &palette) { return withTokens(QString::fromUtf8(sheet), palette); }

QPalette qtPalette(const Palette &p)
{
    QPalette q;
    const auto set = [&q](QPalette::ColorRole role, const QColor &c) { q.setColor(role, c); };
    set(QPalette::Window, p[Token::bg]);
    set(QPalette::WindowText, p[Token::fg]);
    set(QPalette::Base, p[Token::panel]);
    set(QPalette::AlternateBase, p[Token::bg]);
    set(QPalette::Text, p[Token::fg]);
    set(QPalette::Button, p[Token::control]);
    set(QPalette::ButtonText, p[Token::fg]);
    set(QPalette::BrightText, p[Token::err]);
    set(QPalette::Highlight, p[Token::selbg]);
    set(QPalette::HighlightedText, p[Token::fg]);
    set(QPalette::ToolTipBase, p[Token::tipbg]);
    set(QPalette::ToolTipText, p[Token::tipfg]);
    set(QPalette::PlaceholderText, p[Token::mut]);
    set(QPalette::Link, p[Token::acc]);
    set(QPalette::LinkVisited, p[Token::acc]);
    set(QPalette::Light, p[Token::panel]);
    set(QPalette::Midlight, p[Token::line]);
    set(QPalette::Mid, p[Token::controlLine]);
    set(QPalette::Dark, p[Token::mut]);
    set(QPalette::Shadow, p[Token::fg]);
    q.setColor(QPalette::Disabled, QPalette::Text, p[Token::mut]);
    q.setColor(QPalette::Disabled, QPalette::WindowText, p[Token::mut]);
    q.setColor(QPalette::Disabled, QPalette::ButtonText, p[Token::mut]);
    return q;
}

} // namespace ombrel::app
