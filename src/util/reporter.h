// Where a step's console lines go. The program sends them to the console;
// tests, benchmarks and fuzzers keep them or drop them. Every layer below
// the command line reports through one of these and never prints itself.
#pragma once

#include <string>
#include <vector>

namespace util {

class Reporter {
public:
    virtual ~Reporter() = default;

    // One progress line, "..." and all.
    virtual void say(const std::u16string& line) = 0;

    // An error: its line is said, and the failure stays marked for good.
    void fail(const std::u16string& line) {
        say(line);
        failed_ = true;
        on_failure();
    }
    bool failed() const { return failed_; }

protected:
    // Called after each failure, for owners that keep a flag of their own.
    virtual void on_failure() {}

private:
    bool failed_ = false;
};

// Keeps every line, in order.
class LineLog final : public Reporter {
public:
    void say(const std::u16string& line) override { lines.push_back(line); }
    std::vector<std::u16string> lines;
};

// Drops every line; only the failure mark is kept.
class Silent final : public Reporter {
public:
    void say(const std::u16string&) override {}
};

}  // namespace util
