#pragma once

#include "bus/readback.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QWidget;

namespace zvr::bus {

// A module window's side of read-back, for windows whose controls carry the names of the
// route table: a field is the window's edit, label or spin box of that name, unless the
// window gives a function for it (AskRed, ModTime); operations are the functions the
// window gives.
//
//     m_readBack.setOperation("AskParameter916", [this] { AskParameter916(); });
//     cbAskParam18 = router.registerWait("TKXW.cbAskParam18", &m_readBack);
class WidgetReadBackTarget : public ReadBackTarget {
public:
    explicit WidgetReadBackTarget(QWidget* window);

    void setOperation(const QString& name, std::function<void()> run);
    void setField(const QString& name, std::function<void(int)> set);
    // Told when a wait of the window expired (the window shows that no reply came).
    void setExpiredHandler(std::function<void(const QString& waitName)> handler);

    void writeField(const QString& field, int value) override;
    void runOperation(const QString& operation) override;
    void readBackExpired(const QString& waitName) override;

private:
    QPointer<QWidget> m_window;
    QHash<QString, std::function<void()>> m_operations;
    QHash<QString, std::function<void(int)>> m_fields;
    std::function<void(const QString&)> m_expired;
};

// Keeps a window's hidden "ask" check box and its wait in step, both ways.
void bindWaitToCheckBox(ReadBackWait* wait, QCheckBox* box);

} // namespace zvr::bus
