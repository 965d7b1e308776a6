#pragma once

#include "project/project_settings.h"

#include <QString>
#include <QStringList>

namespace zvr::project {

// The mail a failure to bind the project's tables asks the installer to send: a "mailto:"
// link to `address` with the subject "DataSet Exception 1.0.0.20" and a body of the errors,
// the project folder and the dossier's customer and installer. Every text is percent-encoded,
// so an '&', '?', '#' or '%' in a name, an address, a message or the path cannot break the
// link; the line breaks are %0D%0A.
QString failureMailLink(const QString& address, const QStringList& errors, const QString& projDir,
                        const ProjectSettings& settings);

} // namespace zvr::project
