// The word groups other than the G codes: coordinates, arc centre, tool
// words, sequence number and feed.
//
// Scan records one block: every word of the group gets exactly one entry.
// A coordinate, tool, sequence or feed word that the block does not write
// repeats its previous entry (the carrying rule); the arc-centre words I, J
// and K read 0 instead (the arc-centre rule).
#pragma once

#include <string_view>

#include "nc/BlockText.h"
#include "nc/Ncword.h"

namespace mirelto {

class kNcXY {
public:
    kNcXY();
    virtual ~kNcXY() = default;
    kNcXY(const kNcXY&) = delete;
    kNcXY& operator=(const kNcXY&) = delete;

    int SetValues(double x, double y);
    int Scan(const BlockText& text);

    kNcWord X{"X", 1};
    kNcWord Y{"Y", 1};
    int ScanCount = 0;

protected:
    void ClearRecords();
};

class kNcXYZ : public kNcXY {
public:
    int SetValues(double x, double y, double z);
    int Scan(const BlockText& text);

    kNcWord Z{"Z", 1};

protected:
    void ClearRecords();
};

class kNcXYZIJK : public kNcXYZ {
public:
    int SetValues(double x, double y, double z, double i, double j, double k);
    int Scan(const BlockText& text);

    kNcWord I{"I", 1};
    kNcWord J{"J", 1};
    kNcWord K{"K", 1};

protected:
    void ClearRecords();
};

class kNcTool {
public:
    kNcTool() = default;
    virtual ~kNcTool() = default;
    kNcTool(const kNcTool&) = delete;
    kNcTool& operator=(const kNcTool&) = delete;

    // Seeds T, H and D; S is left without a seed entry.
    int SetValues(int t, int h, int d, int digits);
    int Scan(const BlockText& text);

    kNcWord T{"T", 0};
    kNcWord H{"H", 0};
    kNcWord D{"D", 0};
    kNcWord S{"S", 0};
    int ScanCount = 0;

protected:
    void ClearRecords();
};

class kNcNumber {
public:
    kNcNumber() = default;
    virtual ~kNcNumber() = default;
    kNcNumber(const kNcNumber&) = delete;
    kNcNumber& operator=(const kNcNumber&) = delete;

    int SetValues(int n, int digits);
    int Scan(const BlockText& text);

    kNcWord N{"N", 0};
    int ScanCount = 0;

protected:
    void ClearRecords();
};

// The feed has no seed record: its record k is the (k+1)-th block scanned.
class kNcFeed {
public:
    kNcFeed() = default;
    virtual ~kNcFeed() = default;
    kNcFeed(const kNcFeed&) = delete;
    kNcFeed& operator=(const kNcFeed&) = delete;

    int Scan(const BlockText& text);

    kNcWord F{"F", 1};
    int ScanCount = 0;

protected:
    void ClearRecords();
};

}  // namespace mirelto
