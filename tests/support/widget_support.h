#pragma once

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace zvr::test {

// Finds the child with this objectName and type; fails the test listing the names found.
template <class T> T* requireChild(QObject* parent, const QString& name) {
    T* child = parent->findChild<T*>(name);
    if (!child) {
        QStringList names;
        for (QObject* o : parent->findChildren<QObject*>()) {
            if (!o->objectName().isEmpty())
                names << o->objectName();
        }
        ADD_FAILURE() << "no child '" << name.toStdString() << "' of the asked type; found: "
                      << names.join(QLatin1String(", ")).toStdString();
    }
    return child;
}

} // namespace zvr::test
