#include "project/member_dispatch.h"

#include "common/log.h"

#include <algorithm>

namespace zvr::project {

bool MemberWindowType::matches(const QString& version) const {
    return version.size() >= length && QStringView(version).left(length) == code;
}

const QList<MemberWindowType>& memberWindowTypes() {
    static const QList<MemberWindowType> types = {
        {QStringLiteral("GLO2P"), 5, QStringLiteral("TGlo2P")},
        {QStringLiteral("BTQ"), 3, QStringLiteral("TBTQ")},
        {QStringLiteral("BT6W6R"), 6, QStringLiteral("TBTQ")},
        {QStringLiteral("KXW"), 3, QStringLiteral("TKXW")},
        {QStringLiteral("PXR"), 3, QStringLiteral("TPXR")},
        {QStringLiteral("AVQ"), 3, QStringLiteral("TAVQ")},
        {QStringLiteral("HVW"), 3, QStringLiteral("THVW")},
        {QStringLiteral("CQW"), 3, QStringLiteral("TCQW")},
        {QStringLiteral("AGD"), 3, QStringLiteral("TAGD")},
        {QStringLiteral("HVQ"), 3, QStringLiteral("THVQ")},
        {QStringLiteral("PHQ"), 3, QStringLiteral("TPHQ")},
        {QStringLiteral("VDT"), 3, QStringLiteral("TVDT")},
        {QStringLiteral("GWR"), 3, QStringLiteral("TGWR")},
        {QStringLiteral("GWK24"), 5, QStringLiteral("TGWR")},
        {QStringLiteral("GWX"), 3, QStringLiteral("TGWX")},
        {QStringLiteral("GWM"), 3, QStringLiteral("TGWM")},
        {QStringLiteral("AYR"), 3, QStringLiteral("TAYR")},
        {QStringLiteral("kb_"), 3, QStringLiteral("TInOld")},
        {QStringLiteral("Q_1"), 3, QStringLiteral("TOldLogic")},
        {QStringLiteral("hv_"), 3, QStringLiteral("TOldDisplay")},
        {QStringLiteral("av_"), 3, QStringLiteral("TOldDisplayM")},
        {QStringLiteral("cs_"), 3, QStringLiteral("TOldHVQ")},
        {QStringLiteral("hc_"), 3, QStringLiteral("TOldRC5")},
        {QStringLiteral("cw_"), 3, QStringLiteral("TOldKlok")},
    };
    return types;
}

MemberWindowDispatch::MemberWindowDispatch(QList<MemberWindowType> types)
    : m_types(std::move(types)) {}

bool MemberWindowDispatch::registerWindow(const QString& window, Opener open) {
    const bool named =
        std::any_of(m_types.cbegin(), m_types.cend(),
                    [&window](const MemberWindowType& t) { return t.window == window; });
    if (!named || !open) {
        qCWarning(lcProject) << "no member type opens" << window;
        return false;
    }
    m_openers.insert(window, std::move(open));
    return true;
}

QStringList MemberWindowDispatch::windowsFor(const QString& version) const {
    QStringList windows;
    for (const MemberWindowType& type : m_types) {
        if (type.matches(version) && !windows.contains(type.window))
            windows << type.window;
    }
    return windows;
}

QStringList MemberWindowDispatch::open(const QString& version, const QString& memberId) const {
    QStringList opened;
    for (const QString& window : windowsFor(version)) {
        const auto it = m_openers.constFind(window);
        if (it == m_openers.cend())
            continue;
        it.value()(memberId);
        opened << window;
    }
    return opened;
}

} // namespace zvr::project
