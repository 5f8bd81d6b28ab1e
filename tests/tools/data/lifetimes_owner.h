// What the lifetime guard must read in an owner's header: every shape of
// declaration the owners use, around the members it must find (the test
// lists them in order). class Owner { int notAMember; };
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fixture {

struct GameWorldLife {
    int ticks = 0;
};
struct TrailMapLife {
    int marks = 0;
};
struct TradeMode {
    bool warning = false;
};
struct Hidden;

class Owner;

class OwnerView {
public:
    int viewed = 0;
};

class Owner : public OwnerView {
public:
    static constexpr int kLimit = 4;
    static const int kShared;
    static inline int counted = 0;
    using Callback = std::function<void(int, int)>;
    typedef std::map<int, int> Table;
    friend bool operator==(const Owner&, const Owner&) = default;

    Owner() = default;
    explicit Owner(std::string& text) : reference(text), braced{1, 2} {}
    int afterConstructor = 0;  // a member right after a constructor's body
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    ~Owner();
    bool operator<(const Owner& other) const { return plain < other.plain; }
    int operator()(int x) const;
    explicit operator bool() const { return plain != 0; }

    // A declaration over several lines, with defaults in braces.
    void configure(int first,
                   const std::vector<int>& list = {},
                   std::function<void()> done = {});
    std::map<int, std::string> lookup(int key,
                                      int fallback = int{3}) const;
    int inlineBody() const {
        if (plain > 0) {
            return plain;  // } ; not the end
        }
        return 0;
    }
    int afterBody = 0;  // a member right after a function's body
    template <typename T>
    T convert(const T& value) const {
        return value;
    }
    auto trailing() -> std::pair<int, int>;

    struct Nested {
        int nestedMember = 0;
        void nestedMethod() {}
    };
    enum class Mode : int { Off, On };
    enum Plain { kA, kB };
    enum class Sealed : int;
    struct Hidden;

    // ---- the members the guard must find
    std::function<bool()> hook;
    Callback callback;
    int plain = 0;
    std::array<int, 2> braced{};
    std::array<std::array<int, 3>, 4> grid{{
        {1, 2, 3},
        {4, 5, 6},
    }};
    int first = 0, second{kLimit}, third;
    float bounds[4] = {0, 0, 0, 0};
    unsigned flags : 3;
    mutable std::map<std::string, std::vector<int>> cache;
    void (*callbackPointer)(int) = nullptr;
    const char* label = "{ not a body; }";
    const char* pattern = R"(say "{"; )";
    const char* escaped = "\";{";
    char brace = '{';
    int large = 10'000;
    Nested nested;
    Mode mode = Mode::Off;
    enum Plain plainValue = kA;
    struct Hidden* hiddenPointer = nullptr;
    std::vector<int> made = std::vector<int>(3, 1);
    std::function<int(int)> lambda = [](int v) { return v + 1; };
    struct Inline {
        int inner = 0;
    } inlineRecord;
#define OWNER_FIELD \
    int hidden = 0;
#if defined(FIXTURE_EXTRA)
    int onlyWithExtra = 0;
#endif
    /* a block comment { with a brace ; and a semicolon */
    std::string& reference;

protected:
    // Records by lifetime: these are in a record.
    GameWorldLife worldLife;
    std::optional<TrailMapLife> mapLife;
    std::optional<TradeMode> trade;
    TradeMode lastTrade;
    // The pointer is not; the second declarator is.
    GameWorldLife *lifeCursor = nullptr, spareLife;

private:
    // Look like records but are not: pointers, containers, other names.
    std::unique_ptr<GameWorldLife> ownedLife;
    GameWorldLife* lifePointer = nullptr;
    std::vector<TradeMode> trades;
    int maxLife = 0;
};

}  // namespace fixture
