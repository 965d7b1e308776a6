#include "project/member_dispatch.h"

namespace zvr::project {

bool MemberWindowType::matches(const QString& version) const {
    return version.size() >= length && QStringView(version).left(length) == code;
}

const QList<MemberWindowType>& memberWindowTypes() {
    static const QList<MemberWindowType> types = {
        {QStringLiteral("GLO2P"), 5, WindowId::Glo2P},
        {QStringLiteral("BTQ"), 3, WindowId::BTQ},
        {QStringLiteral("BT6W6R"), 6, WindowId::BTQ},
        {QStringLiteral("KXW"), 3, WindowId::KXW},
        {QStringLiteral("PXR"), 3, WindowId::PXR},
        {QStringLiteral("AVQ"), 3, WindowId::AVQ},
        {QStringLiteral("HVW"), 3, WindowId::HVW},
        {QStringLiteral("CQW"), 3, WindowId::CQW},
        {QStringLiteral("AGD"), 3, WindowId::AGD},
        {QStringLiteral("HVQ"), 3, WindowId::HVQ},
        {QStringLiteral("PHQ"), 3, WindowId::PHQ},
        {QStringLiteral("VDT"), 3, WindowId::VDT},
        {QStringLiteral("GWR"), 3, WindowId::GWR},
        {QStringLiteral("GWK24"), 5, WindowId::GWR},
        {QStringLiteral("GWX"), 3, WindowId::GWX},
        {QStringLiteral("GWM"), 3, WindowId::GWM},
        {QStringLiteral("AYR"), 3, WindowId::AYR},
        {QStringLiteral("kb_"), 3, WindowId::InOld},
        {QStringLiteral("Q_1"), 3, WindowId::OldLogic},
        {QStringLiteral("hv_"), 3, WindowId::OldDisplay},
        {QStringLiteral("av_"), 3, WindowId::OldDisplayM},
        {QStringLiteral("cs_"), 3, WindowId::OldHVQ},
        {QStringLiteral("hc_"), 3, WindowId::OldRC5},
        {QStringLiteral("cw_"), 3, WindowId::OldKlok},
    };
    return types;
}

QList<WindowId> memberWindowsFor(const QString& version) {
    QList<WindowId> windows;
    for (const MemberWindowType& type : memberWindowTypes()) {
        if (type.matches(version) && !windows.contains(type.window))
            windows << type.window;
    }
    return windows;
}

} // namespace zvr::project
