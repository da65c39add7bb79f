// The controlling terminal, driven through its terminfo entry: opened on /dev/tty, put into
// character-at-a-time mode with xterm mouse reporting, and given back exactly as it was on every
// way out of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "grid.hpp"
#include "keys.hpp"

namespace qx::terminal {

class Tty {
public:
    Tty() = default;
    ~Tty() { close(); }
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    // False with `error` set when there is no terminal to take. The terminal is opened given
    // back: take() draws on it, give() hands it back to the shell between forms, so that
    // what a program prints while no form is open shows where it belongs. What it prints on
    // this terminal while the terminal is taken is held, and shows on the normal screen once
    // the terminal is given back.
    bool open(std::string& error);
    void close();
    void take();
    void give();
    bool taken() const;

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    // Whether the locale's characters are UTF-8, so that box lines and marks can be drawn.
    bool unicode() const { return unicode_; }
    // The sequences of the keys as this terminal sends them, from its terminfo entry.
    const KeyTable& keys() const { return keys_; }

    // Waits until input arrives, the terminal is resized, or `timeoutMs` pass (-1: no limit).
    void wait(int timeoutMs);
    // What the terminal has sent since the last call, without waiting.
    std::string read();
    // Whether the terminal has hung up: nothing will come from it any more.
    bool lost() const { return lost_; }
    // Whether the terminal changed size since the last call; the new size is taken at once.
    bool takeResize();

    // Puts characters on the screen, each with the combining marks on it (`marks`, ended by a 0
    // or after `markCount`): what differs from what the terminal shows is kept to be sent, and
    // show() sends it.
    void put(int col, int row, char32_t c, const char32_t* marks, std::size_t markCount, unsigned attributes,
             int colour);
    void show();

    static std::int64_t nowMillis();

private:
    void readSize();
    // Clears the terminal and puts back what it showed, as after a stop or another program.
    void redraw();
    // Adds a sequence of the terminal's, when it has one, to what is to be sent.
    void sequence(const char* s);
    void moveTo(int col, int row);
    void setLook(unsigned attributes, int colour);
    // Writes a cell at its place, with its look.
    void send(int col, int row, const Cell& c);

    int fd_ = -1;
    int cols_ = 0, rows_ = 0;
    // What the terminal shows, cell by cell, and what is still to be sent to it.
    std::vector<Cell> shown_;
    std::string out_;
    // Where the terminal's cursor is (-1: not known) and the attributes and colour it writes with.
    int atCol_ = -1, atRow_ = -1;
    unsigned look_ = 0;
    int lookColour_ = 0;
    bool unicode_ = false;
    bool colours_ = false;
    bool lost_ = false;
    KeyTable keys_;
};

// Attributes for Tty::put.
inline constexpr unsigned kBold = 1, kReverse = 2, kDim = 4, kUnderline = 8;
// Colours for Tty::put: the terminal's own, or one of these where the terminal has colours.
inline constexpr int kDefaultColour = 0, kGreen = 1, kRed = 2, kBlue = 3;

}  // namespace qx::terminal
