#pragma once
// CParamQueuePPage, "Queue": what the SC does with a full inbound or
// outbound queue, re-queueing, and how its 8K of queue memory is split.
// Choosing another split warns at once that the SC empties both queues.

#include "params/ParamSheetData.h"
#include "params/dialogs/ParamPageControls.h"

// "Warning !! \nIf you change queue size, the data in IB/OB queue will be deleted"
extern const char kQueueSizeWarning[];

class CParamQueuePPage : public CParamPage<CParamSheetData::QueuePage> {
public:
    CParamQueuePPage(CParamSheetData::QueuePage& fields, QWidget* parent = nullptr);

    void Load() override;
    bool Validate() override;

private:
    QCheckBox* m_ibOverwrite = nullptr;
    QCheckBox* m_requeue = nullptr;
    QCheckBox* m_obOverwrite = nullptr;
    QComboBox* m_queueSplit = nullptr;
};
