#pragma once

#include "Circuits.h"
#include "EstimateTexts.h"
#include "FeedCableCheck.h"
#include "HeatAndLoad.h"
#include "PlanOptions.h"
#include "Ports.h"
#include "Result.h"

#include <QString>
#include <optional>
#include <vector>

// The screen as the sheet draws it, read from the estimate's fields.
struct PlanScreen {
    QString name; // the module's name
    double displayLengthM = 0;
    double displayHeightM = 0;
    double displayAreaM2 = 0;
    qint64 pixelsAcross = 0;
    qint64 pixelsDown = 0;
    qint64 pixelTotal = 0; // 整屏点数
    int modulesAcross = 0;
    int modulesDown = 0;
    double moduleWidthMm = 0;
    double moduleHeightMm = 0;
    int modulesPerSupply = 0; // 电源带载
};

// Everything the crew's sheet shows for one estimate.
struct InstallPlan {
    PlanScreen screen;
    PlanOptions options; // as used: the sender filled in

    // Data. No map under "请选卡型": then cardMapMessage says so and the card figures are empty.
    qint64 portCapacity = 0;
    qint64 portsMinimum = 0;
    std::optional<CardGrid> grid;
    PortPacking packing;
    QString cardMapMessage;
    qint64 sendersNeeded = 0;
    QString estimateSendingCards; // 发送卡数量 as the estimate counts and prices them
    qint64 networkCables = 0;     // one into every card: sender to first card, card to card

    // Power.
    double supplyWatts = 0;
    int supplyCount = 0;
    CircuitPlan circuits;
    double totalPowerKw = 0;
    double totalCurrentA = 0;
    SupplySystem supply = SupplySystem::ThreePhase;

    FeedCableCheck feedCable;
    QString estimateCableSection; // 线截面 as shown

    double heatBtuPerHour = 0;
    std::optional<ScreenWeight> weight;
    QString weightMessage; // why there is no weight

    qint64 portsUsed() const { return qint64(packing.ports.size()); }
};

// The sheet from the estimate window's texts after a valid "确定" and the crew's choices. A
// field the sheet needs that holds no usable number, a card too large for a port or a supply of
// 0 W is refused with a message naming it.
Result<InstallPlan> MakeInstallPlan(const EstimateTexts &texts, SupplySystem supply,
                                    const PlanOptions &options);
