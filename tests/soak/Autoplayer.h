#pragma once
#include <functional>
#include <random>
#include <string>

class GameLayer;

// Plays the game on the headless harness as a restless player would, from the menu on: pieces
// moved, turned and dropped with the keys, props bought and aimed, pauses, trips to the
// background, second chances paid by a video, a new game (or the menu) after every game over.
// Its choices come from its own seeded generator, so a run replays.
class Autoplayer {
public:
    explicit Autoplayer(unsigned seed) : rng_(seed) {}

    // Starts the harness and the app (render: real offscreen drawing), with the first-game and
    // prop guides already seen and the host answering videos after half a second. `started` runs
    // once the harness is up, before the game reads anything.
    static void launch(const std::string& dataDir, bool render, const std::function<void()>& started = {});
    // One decision and the frames it takes; answers the pieces dropped so far.
    int step();
    int pieces() const { return pieces_; }
    int games() const { return games_; }

private:
    bool handlePanel();
    void playPiece(GameLayer* layer);
    void useProp(GameLayer* layer);
    int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::mt19937 rng_;
    int pieces_ = 0;
    int games_ = 0;
};
