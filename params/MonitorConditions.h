#pragma once
// The SC's automatic transmission conditions: an appointed time (B01, six of
// them), the interval (B02) and a digital I/O trigger (A05 or B05, two).
// Each sends its data set to an O/R indicator when it fires; the time-based
// ones may also require a detection condition (condition code 0 ... 30).
//
// Text forms (the data set is always the last field):
//   appointed time  zone,hour,minute,condition,to,data    +9,0,8,30,0,1,1,3
//   interval        zone,hour,minute,interval,condition,to,data
//                                                          +9,0,6,0,60,0,2,1
//   I/O trigger     trigger,to,data                        1,1,2,8
// where the zone takes two fields, sign and hours, then minutes.
//
// FromText stores each field as soon as it has been read and stops at the
// first one that is missing (false), so a short text changes only the
// leading fields. Byte fields keep the low 8 bits of the number read.

#include "params/TextPrimitives.h"
#include "params/TxDataSet.h"

#include <cstdint>
#include <string>

class CApptTimeCond {
public:
    CApptTimeCond() { Reset(); }
    virtual ~CApptTimeCond() = default;
    CApptTimeCond(const CApptTimeCond&) = default;
    CApptTimeCond& operator=(const CApptTimeCond&) = default;
    bool operator==(const CApptTimeCond&) const = default;

    void Reset();
    void CopyFrom(const CApptTimeCond& other);
    std::string ToText() const;
    bool FromText(CTextCursor& c);

    // Some data item is selected.
    bool IsActive() const { return m_data.HasAny(); }
    // The key the 30-minute spacing test compares: -1 when editing is true or
    // the condition is not active, otherwise (minute + 60 x hour + 30 x zone
    // index) mod 1440. It adds 30 x the zone index, not the zone's offset.
    int TimeKey(bool editing) const;

    CTxDataSet m_data;       // items transmitted
    uint8_t m_to = 1;        // O/R indicator the data go to
    uint8_t m_condition = 0; // condition code
    uint8_t m_minute = 0;    // wake-up minute
    uint8_t m_hour = 0;      // wake-up hour
    uint8_t m_zone = 23;     // time-zone index
};

class CIntervalCond {
public:
    CIntervalCond() { Reset(); }
    virtual ~CIntervalCond() = default;
    CIntervalCond(const CIntervalCond&) = default;
    CIntervalCond& operator=(const CIntervalCond&) = default;
    bool operator==(const CIntervalCond&) const = default;

    void Reset();
    void CopyFrom(const CIntervalCond& other);
    std::string ToText() const;
    bool FromText(CTextCursor& c);

    bool IsActive() const { return m_data.HasAny(); }

    CTxDataSet m_data;       // items transmitted; cleared by the monitor dialog
    uint8_t m_to = 1;        // O/R indicator
    uint8_t m_condition = 0; // condition code
    int32_t m_interval = 0;  // minutes between wake-ups
    uint8_t m_minute = 0;    // first wake-up minute
    uint8_t m_hour = 0;      // first wake-up hour
    uint8_t m_zone = 23;     // time-zone index
};

class CIoTriggerCond {
public:
    CIoTriggerCond() { Reset(); }
    virtual ~CIoTriggerCond() = default;
    CIoTriggerCond(const CIoTriggerCond&) = default;
    CIoTriggerCond& operator=(const CIoTriggerCond&) = default;
    bool operator==(const CIoTriggerCond&) const = default;

    void Reset();
    void CopyFrom(const CIoTriggerCond& other);
    std::string ToText() const;
    bool FromText(CTextCursor& c);

    // The trigger is not "Off" and some data item is selected.
    bool IsActive() const { return m_trigger != 0 && m_data.HasAny(); }

    CTxDataSet m_data;     // items transmitted
    uint8_t m_to = 1;      // O/R indicator
    uint8_t m_trigger = 0; // trigger code
};
