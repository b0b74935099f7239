"""Tones in a recording of the speaker (16-bit mono at 48 kHz, the plain square wave), found
between the square wave's edges, against the tones a headless trace lists."""

import array

RATE = 48000
PIT_HZ = 1193180


def heard_tones(raw):
    """(start s, length s, Hz) of each stretch of one pitch, from the wave's edges."""
    samples = array.array("h")
    samples.frombytes(raw[:len(raw) // 2 * 2])
    level = max(max(samples, default=0), -min(samples, default=0)) // 8
    if level == 0:
        return []
    # Edges with hysteresis: the wave's plateaus sag, its edges do not.
    edges = []
    state = 0
    for i, v in enumerate(samples):
        if v > level and state != 1:
            state = 1
            edges.append(i)
        elif v < -level and state != -1:
            state = -1
            edges.append(i)
    tones = []
    run = [edges[0]] if edges else []
    for previous, edge in zip(edges, edges[1:]):
        half = edge - previous
        if len(run) >= 2:
            last = run[-1] - run[-2]
            if abs(half - last) > max(2, last // 20):
                tones.append(run)
                run = [previous]
        run.append(edge)
    if len(run) >= 2:
        tones.append(run)
    result = []
    for run in tones:
        if len(run) < 4:
            continue  # a gap or a change, not a tone
        halves = (run[-1] - run[0]) / (len(run) - 1)
        hz = RATE / (2 * halves)
        result.append((run[0] / RATE, (run[-1] - run[0] + halves) / RATE, hz))
    return result


def traced_tones(trace):
    """(start s, length s, Hz) of each tone a headless trace lists."""
    tones = []
    on = None
    for line in trace.splitlines():
        fields = line.split()
        if len(fields) != 3 or fields[1] != "tone":
            continue
        at = float(fields[0]) / 1000
        if on is not None:
            tones.append((on[0], at - on[0], PIT_HZ / on[1]))
        on = None if fields[2] == "off" else (at, int(fields[2]))
    return tones
