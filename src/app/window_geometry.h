#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace zvr::app {

// Where the user left each window: its place and size and the positions of its splitters,
// kept per window class in "zvrwindows.ini" beside zvr.ini (the user's settings, never the
// project's). A watched window is saved whenever it hides; at its first show of a run it
// gets back what was saved, after its own opening rules have sized it, unless that no longer
// fits the screen: then it keeps its opening size and place.
class WindowGeometryKeeper : public QObject {
    Q_OBJECT
public:
    explicit WindowGeometryKeeper(QString iniPath, QObject* parent = nullptr);

    // The settings file beside zvr.ini.
    static QString pathBeside(const QString& zvrIniPath);
    const QString& path() const { return m_path; }

    void watch(QWidget* window);
    // Saves every watched window that is shown (the program ends with them open).
    void saveShown();

    // The place and size (client area) saved for that window class; none when nothing fits
    // the rule of the file.
    std::optional<QRect> savedGeometry(const QString& windowClass) const;
    // Whether a window of that client area fits within the available area of a screen, with
    // its frame (the margins the window system adds around the client area).
    static bool fitsAScreen(const QRect& geometry, const QMargins& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save(QWidget& window) const;
    void restore(QWidget& window) const;

    QString m_path;
    QList<QPointer<QWidget>> m_watched;
    QList<QWidget*> m_restored; // had their first show of the run
};

} // namespace zvr::app
