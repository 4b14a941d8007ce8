#pragma once
#include <string>

// One line on stderr that shows how far a job has come. It is drawn only when
// stderr is a terminal, so scripts get clean output.
class ProgressBar {
public:
    explicit ProgressBar(std::string title);

    bool Shown() const { return shown_; }
    // permille: 0..1000; `detail` follows the percentage, else where a list of
    // meters stands (see LineProgress).
    void Draw(int permille, const std::string& detail = {}) const;
    // Empties the line, so that a line of other output can take its place.
    void Clear() const;
    // Leaves the bar as last drawn and moves on to the next line.
    void Finish() const;

private:
    std::string title_;
    bool shown_;
};
