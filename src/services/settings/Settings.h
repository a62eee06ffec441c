#pragma once
#include "services/Json.h"
#include "services/settings/SettingsRecord.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string_view>

namespace ombrel::app {

class ValueStore;

// The settings record of this run, written whole on every change. A failing
// write is ignored: the in-memory record stays in force for the run.
class Settings : public QObject {
    Q_OBJECT
public:
    // Reads and migrates the stored record; nothing is written until a change.
    // The store must outlive this object.
    explicit Settings(ValueStore &store, const ProfileSteps &profileSteps = registeredProfileSteps(),
                      QObject *parent = nullptr);
    ~Settings() override;

    const Json &record() const { return *m_record; }
    // The field's value, or null when it is absent.
    Json value(std::string_view name) const;

    // Changes one field (null removes it) and writes the record.
    void set(std::string_view name, const Json &value);
    // Several fields at once, one write.
    void change(const std::function<void(Json &record)> &edit);
    // Writes the whole record now.
    void save();
    // For a part that keeps its own fields in the record and edits them in
    // place (the projection profiles); it calls save() after each change.
    Json &editableRecord() { return *m_record; }

    int editorFontSize() const { return app::editorFontSize(*m_record); }
    QString theme() const { return recordTheme(*m_record); }
    QString accent() const { return recordAccent(*m_record); }

    static constexpr const char *storeName = "settings";
    static constexpr int settleMs = 250;

Q_SIGNALS:
    // After every write (successful or not): the record may have changed.
    void saved();
    // 250 ms after the last write: time for the costlier follow-ups (restyle
    // the editor when the letter changed, refresh the profile menu and label).
    void settled();

private:
    ValueStore &m_store;
    QTimer m_settle;
    std::unique_ptr<Json> m_record; // held apart: the JSON header stays out of this one
};

} // namespace ombrel::app
