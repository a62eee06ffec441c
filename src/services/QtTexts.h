#pragma once
// European Portuguese for the texts of Qt's own dialogs (files, overwrite
// question, printing, the edit menus of text fields). The desktop's native
// dialogs speak the desktop's language; where a machine has none, Qt draws
// its own, and no system carries them in European Portuguese (Debian has
// only the Brazilian catalogue), so the program carries these itself.
#include <QTranslator>

namespace ombrel {

class QtTexts final : public QTranslator {
public:
    explicit QtTexts(QObject *parent = nullptr) : QTranslator(parent) {}

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // The contexts this covers: a text of one of them that has no entry is
    // a text a user would read in English.
    static bool covers(const char *context);
};

// Installs the carried texts into the running application (once).
void installQtTexts();

} // namespace ombrel
