#pragma once
// Growable record lists of the client design take-over: the looks it created
// (TQz2ClientSync) and the looks of other clients that the new client lacks
// (TQz2SyncList). Room 50 at first, 25 more each time a full list grows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

struct TQz2ConvItem {
    uint8_t kind = 0;    // 1 icon look, 3 dynamic text look
    int32_t number = 0;  // ID of the look line created
    std::string name;    // the key the client design gives the look
};

struct TQz2SyncItem {
    uint8_t kind = 0;    // 1 icon, 2 dynamic icon, 3 dynamic text, 4 dynamic box
    int32_t number = 0;  // index of the look's line in the object table
    std::string text1;   // field 3: the client the look belongs to
    std::string text2;   // field 4: the look's caption
};

class TQz2ClientSync {
public:
    static constexpr int kInitialRoom = 50;
    static constexpr int kGrowBy = 25;

    TQz2ClientSync() { items_.reserve(kInitialRoom); }
    void Add(uint8_t kind, int32_t number, std::string_view name);
    void Grow() { room_ += kGrowBy; items_.reserve(size_t(room_)); }
    // First record whose name equals the text exactly (with case); the kind
    // is not compared. -1 when none.
    int FindName(std::string_view name) const;

    int Count() const { return static_cast<int>(items_.size()); }
    int Room() const { return room_; }
    // i must be valid (throws std::out_of_range otherwise).
    const TQz2ConvItem& Item(int i) const { return items_.at(size_t(i)); }

private:
    std::vector<TQz2ConvItem> items_;
    int room_ = kInitialRoom;
};

class TQz2SyncList {
public:
    static constexpr int kInitialRoom = 50;
    static constexpr int kGrowBy = 25;

    TQz2SyncList() { items_.reserve(kInitialRoom); }
    void Add(uint8_t kind, int32_t number, std::string_view text1, std::string_view text2);
    void Grow() { room_ += kGrowBy; items_.reserve(size_t(room_)); }

    int Count() const { return static_cast<int>(items_.size()); }
    int Room() const { return room_; }
    // i must be valid: 0 <= i < Count() (throws std::out_of_range otherwise).
    uint8_t GetKind(int i) const { return items_.at(size_t(i)).kind; }
    int32_t GetValue(int i) const { return items_.at(size_t(i)).number; }
    const std::string& GetName(int i) const { return items_.at(size_t(i)).text1; }
    const std::string& GetText2(int i) const { return items_.at(size_t(i)).text2; }

private:
    std::vector<TQz2SyncItem> items_;
    int room_ = kInitialRoom;
};

} // namespace qz
