# Precompiled headers: the Qt, standard-library and GoogleTest headers nearly every file
# includes are parsed once per family of targets, not once per file (on two cores this takes
# a fresh build from about half an hour down by a third).
#
# Each family has a donor target that only compiles its header; the members reuse it. GCC uses
# a precompiled header only where every macro defined when it was made is defined alike, so
# a donor links no more of Qt than its members: a core library gets the core family, a library
# that links widgets the widget family, and the tests theirs. -Winvalid-pch makes a header that
# cannot be used an error instead of a silently slow build.
option(ZVR_PCH "Precompiled headers for Qt, the standard library and GoogleTest" ON)
if(ZVR_FUZZ)
  set(ZVR_PCH OFF)
endif()

set(ZVR_PCH_CORE_HEADERS
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QList> <QMap> <QObject> <QPointer> <QRegularExpression> <QSet>
  <QString> <QStringList> <QTextStream> <QTimer> <QVariant>
  <algorithm> <functional> <map> <memory> <optional> <utility> <vector>)
set(ZVR_PCH_WIDGET_HEADERS ${ZVR_PCH_CORE_HEADERS} <QtWidgets>)
set(ZVR_PCH_TEST_HEADERS <gtest/gtest.h>)

# zvr_pch_donor(name HEADERS ... LIBS ...): the family's own target.
function(zvr_pch_donor name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  if(NOT ZVR_PCH)
    return()
  endif()
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  zvr_defaults(${name})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# zvr_pch_use(target donor): the target reuses the family's header.
function(zvr_pch_use target donor)
  if(ZVR_PCH)
    target_precompile_headers(${target} REUSE_FROM ${donor})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endif()
endfunction()
