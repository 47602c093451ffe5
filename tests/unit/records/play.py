# Run inside GNU Backgammon (gnubg -t -q -p play.py): its commands, separated by ';' or line
# ends in the environment's PLAY, and one of this script's own: "turns N" plays N turns, each
# the best move found for the dice rolled. The players are both human, so that a double, beaver,
# take, drop or resignation happens where the list says.
import os
import re

import gnubg


def play_turn():
    """Rolls if need be and plays the best move; False once the game is over."""
    if gnubg.posinfo()['gamestate'] != 1:
        return False
    if gnubg.posinfo()['dice'][0] == 0:
        gnubg.command('roll')
    info = gnubg.posinfo()
    if info['gamestate'] != 1:
        return False
    if info['dice'][0] == 0:
        return True  # no move to play: the turn has passed
    move = gnubg.findbestmove()
    gnubg.command('move ' + gnubg.movetupletostring(move, gnubg.board()))
    return True


for command in re.split('[;\n]', os.environ['PLAY']):
    command = command.strip()
    if command.startswith('turns '):
        for _ in range(int(command.split()[1])):
            if not play_turn():
                break
    elif command:
        gnubg.command(command)
