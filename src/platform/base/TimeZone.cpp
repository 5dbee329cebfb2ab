/*
 * Finds the offset, abbreviation and daylight flag that hold at a moment, from TZif files, POSIX
 * rule texts or plain offsets. Each source is turned into one Rules record, which zones share by
 * pointer and leave unchanged. Lookups go through localTypeAt, which uses the transition table
 * and, past its last entry, the rule. named() and local() cache the zones they load behind their
 * own mutexes.
 */
#include "platform/base/TimeZone.h"

#include "platform/base/CivilDate.h"
#include "platform/base/NoDestructor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace zx {

namespace {

    struct LocalType {
        // Seconds east of GMT: local time is GMT plus this value.
        int offset { 0 };
        bool daylight { false };
        std::string abbreviation;
    };

    // A day of the year in a POSIX rule: "Jn", "n" or "Mm.w.d", and the wall
    // time of the change on that day.
    struct RuleDay {
        enum class Kind { JulianNoLeap, JulianZero, MonthWeekDay } kind { Kind::MonthWeekDay };
        int month { 0 };
        int week { 0 };
        int weekday { 0 };
        int day { 0 };
        // Seconds after midnight, 02:00 unless the text says otherwise. It may be negative or
        // exceed a day, which moves the change to another date.
        int time { 7200 };
    };

    // The two days count only when `daylight` is set. The start is given in standard time and the
    // end in daylight time, so each needs a different offset to become GMT.
    struct PosixRule {
        LocalType standard;
        std::optional<LocalType> daylight;
        RuleDay start;
        RuleDay end;
    };

} // namespace

// Entry i of `transitions` is the moment from which types[typeIndices[i]] holds, so both vectors
// have the same length. `types` must never be empty, as lookups fall back to its first entry, and
// the binary search needs `transitions` in ascending order.
struct TimeZone::Rules {
    std::string name;
    std::vector<std::int64_t> transitions;
    std::vector<std::uint8_t> typeIndices;
    std::vector<LocalType> types;
    std::optional<PosixRule> rule;
    bool fixed { false };
};

namespace {

    // --- POSIX rule texts --------------------------------------------------

    class RuleReader {
    public:
        // The reader only views the text, which must outlive it. Each helper moves m_pos past what
        // it took; a failure gives up the whole text, so nothing is rewound.
        explicit RuleReader(std::string_view text)
            : m_text(text)
        { }

        // "EST5EDT,M3.2.0,M11.1.0" gives EST at -18000, EDT at -14400, and daylight time from the
        // second Sunday of March to the first Sunday of November.
        std::optional<PosixRule> read()
        {
            PosixRule rule;
            if (!readName(rule.standard.abbreviation))
                return std::nullopt;
            auto offset = readTime(24);
            if (!offset)
                return std::nullopt;
            // POSIX counts hours west of Greenwich as positive, so "EST5" reads as 18000 and is
            // stored as -18000.
            rule.standard.offset = -*offset;
            if (atEnd())
                return rule;
            // Daylight time is one hour ahead of standard time unless the text gives it an offset
            // of its own.
            LocalType daylight { rule.standard.offset + 3600, true, {} };
            if (!readName(daylight.abbreviation))
                return std::nullopt;
            if (!atEnd() && peek() != ',') {
                auto daylightOffset = readTime(24);
                if (!daylightOffset)
                    return std::nullopt;
                daylight.offset = -*daylightOffset;
            }
            rule.daylight = daylight;
            if (atEnd()) {
                // Without dates, the rule of the United States since 2007.
                rule.start = { RuleDay::Kind::MonthWeekDay, 3, 2, 0, 0, 7200 };
                rule.end = { RuleDay::Kind::MonthWeekDay, 11, 1, 0, 0, 7200 };
                return rule;
            }
            // The order of the operands is the order of the text, and the final atEnd() rejects
            // anything left over.
            if (!eat(',') || !readDay(rule.start) || !eat(',') || !readDay(rule.end) || !atEnd())
                return std::nullopt;
            return rule;
        }

    private:
        bool atEnd() const { return m_pos >= m_text.size(); }
        // The '\0' at the end matches no digit, letter or separator, so the reading loops stop
        // there without a bounds check.
        char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
        bool eat(char c)
        {
            if (peek() != c)
                return false;
            ++m_pos;
            return true;
        }
        static bool isDigit(char c) { return c >= '0' && c <= '9'; }
        static bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

        bool readName(std::string& name)
        {
            // The quoted form allows digits and signs in a name, as in "<+03>-3". Both forms need
            // at least three characters.
            if (eat('<')) {
                std::size_t close = m_text.find('>', m_pos);
                if (close == std::string_view::npos || close - m_pos < 3)
                    return false;
                name = m_text.substr(m_pos, close - m_pos);
                m_pos = close + 1;
                return true;
            }
            std::size_t start = m_pos;
            while (isAlpha(peek()))
                ++m_pos;
            name = m_text.substr(start, m_pos - start);
            return name.size() >= 3;
        }

        std::optional<int> readNumber(int maxValue)
        {
            if (!isDigit(peek()))
                return std::nullopt;
            int value = 0;
            while (isDigit(peek())) {
                value = value * 10 + (m_text[m_pos++] - '0');
                // Checked after each digit, so a long run of digits is refused before the int can
                // overflow.
                if (value > maxValue)
                    return std::nullopt;
            }
            return value;
        }

        // [+-]hh[:mm[:ss]] in seconds.
        std::optional<int> readTime(int maxHours)
        {
            int sign = 1;
            if (peek() == '+' || peek() == '-')
                sign = m_text[m_pos++] == '-' ? -1 : 1;
            auto hours = readNumber(maxHours);
            if (!hours)
                return std::nullopt;
            int seconds = *hours * 3600;
            // Minutes, then seconds, each optional: "5:30" is 18000 + 30 * 60 = 19800.
            for (int factor : { 60, 1 }) {
                if (!eat(':'))
                    break;
                auto part = readNumber(59);
                if (!part)
                    return std::nullopt;
                seconds += *part * factor;
            }
            // The sign covers the whole value: "-3:30" is -12600, not -10800 + 1800.
            return sign * seconds;
        }

        bool readDay(RuleDay& day)
        {
            if (eat('J')) {
                auto n = readNumber(365);
                if (!n || *n < 1)
                    return false;
                day.kind = RuleDay::Kind::JulianNoLeap;
                day.day = *n;
            } else if (eat('M')) {
                auto month = readNumber(12);
                // A missing '.' or number leaves this empty and keeps the weekday from being read;
                // the test below then refuses the day.
                auto week = eat('.') ? readNumber(5) : std::nullopt;
                auto weekday = week && eat('.') ? readNumber(6) : std::nullopt;
                if (!month || *month < 1 || !week || *week < 1 || !weekday)
                    return false;
                day.kind = RuleDay::Kind::MonthWeekDay;
                day.month = *month;
                day.week = *week;
                day.weekday = *weekday;
            } else {
                auto n = readNumber(365);
                if (!n)
                    return false;
                day.kind = RuleDay::Kind::JulianZero;
                day.day = *n;
            }
            day.time = 7200;
            if (eat('/')) {
                // Up to 167 hours either way are accepted, so "/-1" means 23:00 on the day before
                // the one named.
                auto time = readTime(167);
                if (!time)
                    return false;
                day.time = *time;
            }
            return true;
        }

        std::string_view m_text;
        std::size_t m_pos { 0 };
    };

    // Day number (since 1970) on which a rule day falls in `year`.
    std::int64_t ruleDayNumber(const RuleDay& day, int year)
    {
        std::int64_t january1 = daysFromCivil(year, 1, 1);
        switch (day.kind) {
        case RuleDay::Kind::JulianNoLeap:
            // "Jn" never counts February 29, so J60 is March 1 in every year; a leap year needs
            // one more day from there on.
            return january1 + day.day - 1 + (isLeapYear(year) && day.day >= 60 ? 1 : 0);
        case RuleDay::Kind::JulianZero:
            // This form counts from zero and does include February 29, so the same number names
            // different dates in leap years.
            return january1 + day.day;
        case RuleDay::Kind::MonthWeekDay:
            break;
        }
        std::int64_t first = daysFromCivil(year, day.month, 1);
        int firstWeekday = weekdayFromDays(first) - 1; // 0 = Sunday
        // Finds the first such weekday of the month, then adds whole weeks. For M3.2.0 in 2024,
        // March 1 is a Friday (5), so 1 + (0 - 5 + 7) % 7 + 7 gives March 10.
        int dayOfMonth = 1 + (day.weekday - firstWeekday + 7) % 7 + (day.week - 1) * 7;
        // Week 5 means the last such weekday. M10.5.0 in 2024 first gives October 34, which steps
        // back to October 27.
        while (dayOfMonth > daysInMonth(year, day.month))
            dayOfMonth -= 7;
        return first + dayOfMonth - 1;
    }

    const LocalType& evaluateRule(const PosixRule& rule, std::int64_t t)
    {
        if (!rule.daylight)
            return rule.standard;
        // The year is taken in standard time, even while daylight time holds. offsetChangesBetween
        // places its new years by the same offset, so the two must change together.
        int year = civilFromDays(floorDiv(t + rule.standard.offset, 86400)).year;
        // Subtracting the offset in force before each change turns its wall time into GMT. For
        // EST5EDT, 02:00 becomes 07:00 GMT in spring and 06:00 GMT in autumn.
        std::int64_t start = ruleDayNumber(rule.start, year) * 86400 + rule.start.time - rule.standard.offset;
        std::int64_t end = ruleDayNumber(rule.end, year) * 86400 + rule.end.time - rule.daylight->offset;
        // South of the equator daylight time starts late in the year and ends early in the next,
        // so it is whatever lies outside the stretch from end to start. Equal moments give
        // daylight time all year.
        bool inDaylight = start < end ? (t >= start && t < end) : !(t >= end && t < start);
        return inDaylight ? *rule.daylight : rule.standard;
    }

    // --- TZif files -----------------------------------------------------------

    class TzifReader {
    public:
        // The data is only viewed and must outlive the reader. m_pos never passes its end, because
        // each block is measured before it is read; the subtractions from size() rely on that.
        explicit TzifReader(std::string_view data)
            : m_data(data)
        { }

        bool read(TimeZone::Rules& rules)
        {
            Header header;
            if (!readHeader(header))
                return false;
            // The second header has counts of its own, and readHeader overwrites the first ones,
            // so the first body must be skipped before it is read.
            if (header.version >= '2') {
                // Skip the 32-bit body, then read the 64-bit one and the footer.
                if (!skip(header.bodySize(4)) || !readHeader(header) || !readBody(header, 8, rules))
                    return false;
                readFooter(rules);
            } else if (!readBody(header, 4, rules)) {
                return false;
            }
            return !rules.types.empty();
        }

    private:
        struct Header {
            char version { 0 };
            std::uint32_t utCount { 0 }, stdCount { 0 }, leapCount { 0 }, timeCount { 0 }, typeCount { 0 },
                charCount { 0 };
            // Adds up the parts of a body in file order: times, one index byte per time, six bytes
            // per type, abbreviation characters, leap records, and the two lists of one-byte
            // flags. Only times and leap records grow with `timeSize`.
            std::size_t bodySize(std::size_t timeSize) const
            {
                return timeCount * timeSize + timeCount + typeCount * 6 + charCount + leapCount * (timeSize + 4)
                    + stdCount + utCount;
            }
        };

        bool skip(std::size_t count)
        {
            // Comparing with what is left, rather than adding to m_pos, cannot overflow on a huge
            // count.
            if (m_data.size() - m_pos < count)
                return false;
            m_pos += count;
            return true;
        }

        // Reads big-endian bytes without a bounds check; callers make sure beforehand that they
        // are there.
        std::int64_t readBig(std::size_t size)
        {
            std::uint64_t value = 0;
            for (std::size_t i = 0; i < size; ++i)
                value = (value << 8) | static_cast<unsigned char>(m_data[m_pos++]);
            // Four-byte values pass through int32_t to keep their sign: FF FF FF FF must become
            // -1, not 4294967295. Offsets west of GMT depend on it.
            if (size == 4)
                return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
            return static_cast<std::int64_t>(value);
        }

        bool readHeader(Header& header)
        {
            if (m_data.size() - m_pos < 44 || m_data.substr(m_pos, 4) != "TZif")
                return false;
            header.version = m_data[m_pos + 4];
            // Four magic bytes, the version and 15 reserved bytes make 20; the six counts that
            // follow make up the 44 checked above.
            m_pos += 20;
            std::uint32_t* counts[] = { &header.utCount, &header.stdCount, &header.leapCount, &header.timeCount,
                &header.typeCount, &header.charCount };
            for (std::uint32_t* count : counts)
                *count = static_cast<std::uint32_t>(readBig(4));
            // Type indices are single bytes, so more than 256 types could not be addressed. The
            // limit on times bounds the memory a damaged file can ask for.
            return header.typeCount > 0 && header.typeCount <= 256 && header.timeCount <= 100000
                && m_data.size() - m_pos >= header.bodySize(4);
        }

        bool readBody(const Header& header, std::size_t timeSize, TimeZone::Rules& rules)
        {
            if (m_data.size() - m_pos < header.bodySize(timeSize))
                return false;
            rules.transitions.clear();
            for (std::uint32_t i = 0; i < header.timeCount; ++i)
                rules.transitions.push_back(readBig(timeSize));
            rules.typeIndices.clear();
            for (std::uint32_t i = 0; i < header.timeCount; ++i) {
                auto index = static_cast<std::uint8_t>(m_data[m_pos++]);
                // Checked once here, so that localTypeAt can index `types` without a check.
                if (index >= header.typeCount)
                    return false;
                rules.typeIndices.push_back(index);
            }
            std::vector<std::pair<int, std::size_t>> abbreviationIndices;
            rules.types.clear();
            for (std::uint32_t i = 0; i < header.typeCount; ++i) {
                LocalType type;
                type.offset = static_cast<int>(readBig(4));
                type.daylight = m_data[m_pos++] != 0;
                // The byte is a position in the character block, which comes after all the types,
                // so the texts are filled in by a second pass.
                abbreviationIndices.emplace_back(i, static_cast<unsigned char>(m_data[m_pos++]));
                rules.types.push_back(type);
            }
            std::string_view characters = m_data.substr(m_pos, header.charCount);
            for (auto [type, index] : abbreviationIndices) {
                if (index < characters.size()) {
                    // Each text runs to its NUL: in "LMT\0EST\0", index 4 gives "EST". Without a
                    // NUL it runs to the end of the block.
                    std::string_view rest = characters.substr(index);
                    rules.types[static_cast<std::size_t>(type)].abbreviation
                        = std::string(rest.substr(0, rest.find('\0')));
                }
            }
            // Leap records and flags are stepped over unread, which leaves m_pos at the newline
            // that opens the footer.
            m_pos += header.charCount + header.leapCount * (timeSize + 4) + header.stdCount + header.utCount;
            return true;
        }

        void readFooter(TimeZone::Rules& rules)
        {
            // A missing or unreadable footer is no failure: the rule stays empty, and the last
            // transition's type then holds for good.
            if (m_pos >= m_data.size() || m_data[m_pos] != '\n')
                return;
            std::size_t end = m_data.find('\n', m_pos + 1);
            if (end == std::string_view::npos)
                return;
            std::string_view footer = m_data.substr(m_pos + 1, end - m_pos - 1);
            if (!footer.empty())
                rules.rule = RuleReader(footer).read();
        }

        std::string_view m_data;
        std::size_t m_pos { 0 };
    };

    std::string zoneDirectory()
    {
        const char* directory = std::getenv("TZDIR");
        return directory && *directory ? directory : "/usr/share/zoneinfo";
    }

    std::optional<std::string> readFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return std::nullopt;
        std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // More than 1048576 bytes counts as unreadable, just like a file that does not open.
        if (data.size() > 1 << 20)
            return std::nullopt;
        return data;
    }

    std::shared_ptr<TimeZone::Rules> rulesFromFile(const std::string& path, std::string name)
    {
        auto data = readFile(path);
        if (!data)
            return nullptr;
        auto rules = std::make_shared<TimeZone::Rules>();
        if (!TzifReader(*data).read(*rules))
            return nullptr;
        rules->name = std::move(name);
        return rules;
    }

    // A zone name is a relative path of plain components under the zone folder.
    bool isSafeZoneName(std::string_view name)
    {
        if (name.empty() || name.size() > 255 || name.front() == '/' || name.back() == '/')
            return false;
        for (char c : name) {
            bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/'
                || c == '_' || c == '-' || c == '+' || c == '.';
            if (!plain)
                return false;
        }
        // Refusing ".." anywhere keeps the path below the zone folder, at the cost of names that
        // merely contain two dots.
        return name.find("..") == std::string_view::npos && name.find("//") == std::string_view::npos;
    }

    // For 19800, a colon and short hours give "+5:30", and neither gives "+0530". Short hours also
    // drop zero minutes, so 3600 becomes "+1". Odd seconds are left out.
    std::string offsetText(int seconds, bool withColon, bool shortHours)
    {
        char sign = seconds < 0 ? '-' : '+';
        int magnitude = std::abs(seconds);
        int hours = magnitude / 3600;
        int minutes = magnitude / 60 % 60;
        std::string text(1, sign);
        text += shortHours || hours >= 10 ? std::to_string(hours) : "0" + std::to_string(hours);
        if (shortHours && minutes == 0)
            return text;
        if (withColon)
            text += ':';
        text += (minutes < 10 ? "0" : "") + std::to_string(minutes);
        return text;
    }

    std::shared_ptr<TimeZone::Rules> fixedRules(int seconds, std::string name)
    {
        auto rules = std::make_shared<TimeZone::Rules>();
        rules->fixed = true;
        rules->name = std::move(name);
        rules->types.push_back({ seconds, false, seconds == 0 ? "GMT" : "GMT" + offsetText(seconds, true, true) });
        return rules;
    }

    // "GMT", "UTC", "GMT+5", "GMT+05:30", "UTC-0800", "+0530": an offset east of GMT.
    std::optional<int> parseFixedOffset(std::string_view text)
    {
        // "UTC" must come before "UT": otherwise "UTC+5" would lose only two letters and "C+5"
        // would be refused.
        for (std::string_view prefix : { "GMT", "UTC", "UT" }) {
            if (text.substr(0, prefix.size()) == prefix) {
                text.remove_prefix(prefix.size());
                if (text.empty())
                    return 0;
                break;
            }
        }
        // A sign is required, which lets ordinary names such as "Europe/Paris" fall through to the
        // zone files.
        if (text.empty() || (text[0] != '+' && text[0] != '-'))
            return std::nullopt;
        int sign = text[0] == '-' ? -1 : 1;
        text.remove_prefix(1);
        std::string digits;
        bool colon = false;
        for (char c : text) {
            if (c == ':' && !colon && !digits.empty()) {
                colon = true;
                // A single digit before the colon is padded, so that "5:30" collects "0530" and
                // splits correctly below.
                if (digits.size() == 1)
                    digits.insert(0, "0");
                continue;
            }
            if (c < '0' || c > '9')
                return std::nullopt;
            digits += c;
        }
        int hours = 0;
        int minutes = 0;
        if (digits.size() <= 2 && !colon && !digits.empty()) {
            hours = std::stoi(digits);
        } else if (digits.size() == 3 || digits.size() == 4) {
            // Three digits are one for the hour and two for the minutes: "530" becomes "0530", 5
            // hours and 30 minutes.
            if (digits.size() == 3)
                digits.insert(0, "0");
            hours = std::stoi(digits.substr(0, 2));
            minutes = std::stoi(digits.substr(2));
        } else {
            return std::nullopt;
        }
        if (hours > 18 || minutes > 59)
            return std::nullopt;
        return sign * (hours * 3600 + minutes * 60);
    }

    // Gives a four-digit form such as "GMT+0530", which parseFixedOffset reads back. Equality
    // compares names, so different spellings of one offset have to end in the same text here.
    std::string fixedName(int seconds)
    {
        if (seconds == 0)
            return "GMT";
        return "GMT" + offsetText(seconds, false, false);
    }

    // The local zone: the one tests put in its place, and the one last read
    // from the system. Never destroyed: workers ask for it while the process
    // exits.
    struct LocalZone {
        std::mutex mutex;
        // While set, this wins over the cached system zone, which stays in place behind it.
        std::optional<TimeZone> installed;
        std::optional<std::string> cachedTz; // the $TZ text the cached zone was made from ("\n" when unset)
        std::optional<TimeZone> cached;
    };

    LocalZone& localZone()
    {
        static NoDestructor<LocalZone> zone;
        return *zone;
    }

    std::string systemZoneName()
    {
        char target[4096];
        // readlink adds no terminating NUL, so the returned length marks the end. A failure gives
        // -1 and moves on to the next source.
        ssize_t length = readlink("/etc/localtime", target, sizeof target - 1);
        if (length > 0) {
            std::string_view path(target, static_cast<std::size_t>(length));
            std::size_t marker = path.find("zoneinfo/");
            // "zoneinfo/" has nine characters; what follows them in
            // "/usr/share/zoneinfo/Europe/Paris" is the zone's name.
            if (marker != std::string_view::npos)
                return std::string(path.substr(marker + 9));
        }
        if (auto name = readFile("/etc/timezone")) {
            name->erase(
                std::remove_if(name->begin(), name->end(), [](char c) { return c == '\n' || c == ' '; }), name->end());
            if (!name->empty())
                return *name;
        }
        // Only a label: local() reads the rules from /etc/localtime whatever the name turns out to
        // be.
        return "Local";
    }

} // namespace

TimeZone::TimeZone()
    : TimeZone(gmt())
{ }

TimeZone::TimeZone(std::shared_ptr<const Rules> rules)
    : m_rules(std::move(rules))
{ }

TimeZone TimeZone::gmt()
{
    // Shared by every default zone, which workers still make while the
    // process exits.
    static const NoDestructor<std::shared_ptr<const Rules>> rules(fixedRules(0, "GMT"));
    return TimeZone(*rules);
}

TimeZone TimeZone::fixed(int secondsFromGMT)
{
    // Offsets are limited to 18 hours either way, so 70000 becomes 64800.
    secondsFromGMT = std::clamp(secondsFromGMT, -18 * 3600, 18 * 3600);
    if (secondsFromGMT == 0)
        return gmt();
    return TimeZone(fixedRules(secondsFromGMT, fixedName(secondsFromGMT)));
}

std::optional<TimeZone> TimeZone::named(std::string_view name)
{
    // Offsets are tried before files, so "UTC" or "GMT+5" needs no zone folder.
    if (auto offset = parseFixedOffset(name)) {
        // Zero keeps the name it was asked by: "UTC" stays "UTC", while fixed(0) would call it
        // "GMT".
        if (*offset == 0)
            return TimeZone(fixedRules(0, std::string(name)));
        return fixed(*offset);
    }
    if (isSafeZoneName(name)) {
        static std::mutex cacheMutex;
        static NoDestructor<std::map<std::string, std::shared_ptr<const Rules>, std::less<>>> kept;
        auto& cache = *kept;
        // The folder is part of the key, so zones loaded under one $TZDIR are not returned under
        // another.
        std::string key = zoneDirectory() + "/" + std::string(name);
        // Held while the file is read, so two threads do not load the same zone twice. Only
        // successes are stored; a name without a file is looked for again each time.
        std::lock_guard lock(cacheMutex);
        auto found = cache.find(key);
        if (found != cache.end())
            return TimeZone(found->second);
        if (auto rules = rulesFromFile(key, std::string(name))) {
            cache.emplace(key, rules);
            return TimeZone(std::move(rules));
        }
    }
    // Reached by names without a usable file and by texts with characters that file names may not
    // have, such as the commas of a full rule.
    return fromPosixRule(name);
}

std::optional<TimeZone> TimeZone::fromPosixRule(std::string_view text)
{
    auto rule = RuleReader(text).read();
    if (!rule)
        return std::nullopt;
    auto rules = std::make_shared<Rules>();
    rules->name = std::string(text);
    // With no transitions, localTypeAt goes straight to the rule; this entry keeps `types` from
    // being empty.
    rules->types.push_back(rule->standard);
    rules->rule = std::move(rule);
    return TimeZone(std::move(rules));
}

TimeZone TimeZone::local()
{
    LocalZone& device = localZone();
    // Stays locked while named() takes its own cache lock. named() must therefore never call
    // local(), or the thread would wait for itself.
    std::lock_guard lock(device.mutex);
    if (device.installed)
        return *device.installed;
    const char* tz = std::getenv("TZ");
    std::string key = tz ? tz : "\n";
    // Only $TZ is compared, so a changed /etc/localtime goes unnoticed while the variable stays
    // the same.
    if (device.cached && device.cachedTz == key)
        return *device.cached;

    std::optional<TimeZone> zone;
    if (!tz) {
        if (auto rules = rulesFromFile("/etc/localtime", systemZoneName()))
            zone = TimeZone(std::move(rules));
    } else {
        std::string_view text = tz;
        if (!text.empty() && text.front() == ':')
            text.remove_prefix(1);
        // An empty $TZ means UTC, unlike an unset one, which means the system's zone.
        if (text.empty()) {
            zone = TimeZone(fixedRules(0, "UTC"));
        } else if (text.front() == '/') {
            // The file is read from the full path; only the name is cut down to what follows
            // "zoneinfo/", or is the whole path without that marker.
            std::size_t marker = text.find("zoneinfo/");
            std::string name(marker == std::string_view::npos ? text : text.substr(marker + 9));
            if (auto rules = rulesFromFile(std::string(text), name))
                zone = TimeZone(std::move(rules));
        } else {
            zone = named(text);
        }
    }
    // A zone that could not be loaded becomes GMT, and that answer is cached too, until $TZ
    // changes.
    device.cached = zone ? *zone : gmt();
    device.cachedTz = key;
    return *device.cached;
}

void TimeZone::setLocalOverride(std::optional<TimeZone> zone)
{
    LocalZone& device = localZone();
    std::lock_guard lock(device.mutex);
    // An empty value lifts the override, and local() goes back to the system's zone.
    device.installed = std::move(zone);
}

const std::string& TimeZone::name() const
{
    return m_rules->name;
}

namespace {

    const LocalType& localTypeAt(const TimeZone::Rules& rules, double seconds)
    {
        double floored = std::floor(seconds);
        // Rounds down, so -0.5 belongs to second -1. The clamp keeps the cast within int64 range,
        // and a NaN or infinite time is answered as 1970.
        std::int64_t t = std::isfinite(floored) ? static_cast<std::int64_t>(std::clamp(floored, -1e17, 1e17)) : 0;
        if (rules.fixed)
            return rules.types.front();
        // The last transition itself already belongs to the rule. Without a rule, the last type
        // goes on holding.
        if (rules.transitions.empty() || t >= rules.transitions.back()) {
            if (rules.rule)
                return evaluateRule(*rules.rule, t);
            if (rules.transitions.empty())
                return rules.types.front();
            return rules.types[rules.typeIndices.back()];
        }
        if (t < rules.transitions.front())
            return rules.types.front();
        // Finds the first transition after t; the one before it is in force. With transitions 100
        // and 200, t = 100 finds 200 and so uses entry 0. The checks above guarantee that both
        // neighbours exist.
        auto after = std::upper_bound(rules.transitions.begin(), rules.transitions.end(), t);
        auto index = static_cast<std::size_t>(after - rules.transitions.begin()) - 1;
        return rules.types[rules.typeIndices[index]];
    }

} // namespace

int TimeZone::secondsFromGMT(Date date) const
{
    return localTypeAt(*m_rules, date.timeIntervalSince1970()).offset;
}

std::string TimeZone::abbreviation(Date date) const
{
    const LocalType& type = localTypeAt(*m_rules, date.timeIntervalSince1970());
    // Zone files write "+0530"-style placeholders where a zone has no letters.
    if (type.abbreviation.empty() || type.abbreviation[0] == '+' || type.abbreviation[0] == '-')
        return type.offset == 0 ? "GMT" : "GMT" + offsetText(type.offset, true, true);
    return type.abbreviation;
}

bool TimeZone::isDaylightSavingTime(Date date) const
{
    return localTypeAt(*m_rules, date.timeIntervalSince1970()).daylight;
}

// False means that no change was found; true can also mean that the span was not looked through,
// as for infinite times or long stretches under the rule. The dates may come in either order.
bool TimeZone::offsetChangesBetween(Date from, Date to) const
{
    double a = from.timeIntervalSince1970(), b = to.timeIntervalSince1970();
    if (!std::isfinite(a) || !std::isfinite(b))
        return true;
    if (b < a)
        std::swap(a, b);
    const Rules& rules = *m_rules;
    if (rules.fixed)
        return false;
    // The offset is read at whole seconds and holds between the moments at
    // which it can change: the table's transitions and, beyond the table,
    // the rule's changes and the new years at which the rule is evaluated
    // anew. It is the same throughout when it is the same at each of those
    // inside the span as at its start.
    auto whole = [](double seconds) { return static_cast<std::int64_t>(std::clamp(std::floor(seconds), -1e17, 1e17)); };
    std::int64_t first = whole(a), last = whole(b);
    int offset = localTypeAt(rules, static_cast<double>(first)).offset;
    auto differsAt = [&](std::int64_t moment) {
        // The first second is left out because its offset is the one compared against; the last is
        // included.
        return moment > first && moment <= last && localTypeAt(rules, static_cast<double>(moment)).offset != offset;
    };
    // Each transition is compared, since many change only the abbreviation or the daylight flag
    // and leave the offset as it was.
    auto transition = std::upper_bound(rules.transitions.begin(), rules.transitions.end(), first);
    for (; transition != rules.transitions.end() && *transition <= last; ++transition) {
        if (differsAt(*transition))
            return true;
    }
    // A span that ends before the last transition is settled by the table alone.
    bool ruleReached = rules.transitions.empty() || last >= rules.transitions.back();
    if (!rules.rule || !rules.rule->daylight || !ruleReached)
        return false;
    const PosixRule& rule = *rules.rule;
    std::int64_t ruleFrom = rules.transitions.empty() ? first : std::max(first, rules.transitions.back());
    // Not looked at year by year: a span of many years under the rule, or
    // one beyond the years the calendar arithmetic holds.
    constexpr std::int64_t kLongestSpanLookedAt = 10LL * 366 * 86400;
    constexpr std::int64_t kFarthestLookedAt = 100000LL * 366 * 86400;
    if (last - ruleFrom > kLongestSpanLookedAt || std::abs(ruleFrom) > kFarthestLookedAt
        || std::abs(last) > kFarthestLookedAt)
        return true;
    int firstYear = civilFromDays(floorDiv(ruleFrom + rule.standard.offset, 86400)).year;
    int lastYear = civilFromDays(floorDiv(last + rule.standard.offset, 86400)).year;
    // A change time of up to 167 hours can push a change into a neighbouring year, so one more
    // year is tried on each side. Moments outside the span are dropped by differsAt.
    for (int year = firstYear - 1; year <= lastYear + 1; ++year) {
        std::int64_t newYear = daysFromCivil(year, 1, 1) * 86400 - rule.standard.offset;
        std::int64_t start = ruleDayNumber(rule.start, year) * 86400 + rule.start.time - rule.standard.offset;
        std::int64_t end = ruleDayNumber(rule.end, year) * 86400 + rule.end.time - rule.daylight->offset;
        if (differsAt(newYear) || differsAt(start) || differsAt(end))
            return true;
    }
    return false;
}

Date TimeZone::dateFromWallClock(double wallSeconds) const
{
    // The wall time is read as if it were GMT, and a day is more than the usual distance between
    // the two, so these are the offsets on either side of a nearby change.
    int before = secondsFromGMT(Date(wallSeconds - 86400));
    int after = secondsFromGMT(Date(wallSeconds + 86400));
    // The earlier of two readings of a repeated hour; the late one is only
    // looked up when the early one does not fit.
    double early = wallSeconds - std::max(before, after);
    // In New York on November 3, 2024, 01:30 occurs twice. The larger offset, -14400, gives 05:30
    // GMT, before the change at 06:00, so the first occurrence is returned.
    if (secondsFromGMT(Date(early)) == std::max(before, after))
        return Date(early);
    double late = wallSeconds - std::min(before, after);
    if (secondsFromGMT(Date(late)) == std::min(before, after))
        return Date(late);
    // Neither reading fits a time that the clocks skip. For 02:30 on March 10, 2024 in New York,
    // the offset before the change gives 07:30 GMT, which the clocks show as 03:30.
    return Date(wallSeconds - before);
}

bool TimeZone::operator==(const TimeZone& other) const
{
    // Zones of the same name are equal even when loaded separately. Those with different names are
    // not, even if their rules agree, as with "UTC" and "GMT".
    return m_rules == other.m_rules || m_rules->name == other.m_rules->name;
}

} // namespace zx
