#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

#include <atomic>

namespace VX::ProjectHandling
{
// Keeps the project state flags and reacts by itself to changed settings and metadata: the project is no
// longer saved, and existing groove or analysis data is marked out of date. Each reaction is announced by
// ProjectStateFlagsChanged; changes made through the flag operations are not. Changes made in the layout
// settings dialog (origin LayoutSettingsDialog_General) are left to that dialog.
class VxProjectState : public VxIProjectState, public VxMessageListener<VxProjectState>
{
public:
    // Starts as IsSaved | IsTemporary with the analysis parameter Width. Needs the message handler.
    VxProjectState();
    ~VxProjectState() override = default;

    VxProjectState(const VxProjectState&) = delete;
    VxProjectState& operator=(const VxProjectState&) = delete;

    void setRunLevel(RunLevel) override {}

    void resetFlags() override;
    bool isFlagSet(int flag) const override;
    void addFlag(int flag) override;
    void removeFlag(int flag) override;
    int getFlags() const override;
    void setAnalysisParameter(Data::VxAnalysisParameter parameter) override;
    Data::VxAnalysisParameter getAnalysisParameter() const override;

    void handleMessageEffectSettingsChanged(const VxMessageEffectSettingsChanged& message);
    void handleMessageLayoutSettingsChanged(const VxMessageLayoutSettingsChanged& message);
    void handleMessageAnalysisSettingsChanged(const VxMessageAnalysisSettingsChanged& message);
    void handleMessageApplicationSettingsChanged(const VxMessageApplicationSettingsChanged& message);
    void handleMessageProjectMetadataChanged(const VxMessageProjectMetadataChanged& message);
    void handleMessageTrackTitlesChanged(const VxMessageTrackTitlesChanged& message);

private:
    // Groove, analysis and preview no longer match the tracks or settings.
    void markGrooveOutOfDate();
    static void announceFlagsChanged();

    std::atomic<int> m_flags{0};
    Data::VxProjectDataEnum<Data::VxAnalysisParameter> m_analysis_parameter{Data::ItemId::AnalysisParameter};
};
} // namespace VX::ProjectHandling
