// The short chimes the tracker window plays when the candle speaks.
import type { WidgetMoment } from '../../kit/notices/widgetMessages';

export type ChimeKind = 'soft' | 'bright' | 'celebrate';

export const MOMENT_CHIMES: Partial<Record<WidgetMoment, ChimeKind>> = {
  'break-over': 'bright',
  idle: 'soft',
  'goal-reached': 'celebrate',
  'check-in': 'soft',
};

/** Notes: frequency Hz, start s, duration s, peak gain. */
export const CHIME_NOTES: Record<ChimeKind, [number, number, number, number][]> = {
  soft: [[659.25, 0, 0.9, 0.07], [987.77, 0.08, 0.6, 0.025]],
  bright: [[783.99, 0, 0.7, 0.06], [1046.5, 0.12, 0.9, 0.06]],
  celebrate: [[659.25, 0, 0.6, 0.055], [830.61, 0.1, 0.6, 0.055], [987.77, 0.2, 1.0, 0.06]],
};

export function mayChime({ chimePref, playSounds, chime, lastChimeAt, now }: { chimePref: boolean; playSounds: unknown; chime: ChimeKind | undefined; lastChimeAt: number; now: number }): boolean {
  const soundsOn = playSounds === undefined || playSounds === null ? true : Boolean(playSounds);
  return chimePref && soundsOn && chime !== undefined && (lastChimeAt <= 0 || now - lastChimeAt >= 1_500);
}

let context: AudioContext | null = null;
let output: AudioNode | null = null;
let suspendTimer: ReturnType<typeof setTimeout> | null = null;
let warnedSuspended = false;

export async function playChime(kind: ChimeKind): Promise<boolean> {
  try {
    if (!context) {
      context = new AudioContext();
      const filter = context.createBiquadFilter();
      filter.type = 'lowpass';
      filter.frequency.value = 2800;
      filter.Q.value = 0.7;
      filter.connect(context.destination);
      output = filter;
    }
    if (suspendTimer) clearTimeout(suspendTimer);
    suspendTimer = null;
    if (context.state === 'suspended') {
      await Promise.race([context.resume(), new Promise((r) => setTimeout(r, 500))]);
      if ((context.state as AudioContextState) === 'suspended') {
        if (!warnedSuspended) console.warn('[WIDGET_CHIME] suspended');
        warnedSuspended = true;
        return false;
      }
    }
    const t0 = context.currentTime;
    let end = 0;
    for (const [freq, start, duration, peak] of CHIME_NOTES[kind]) {
      const osc = context.createOscillator();
      const gain = context.createGain();
      osc.type = 'sine';
      osc.frequency.value = freq;
      gain.gain.setValueAtTime(0, t0 + start);
      gain.gain.linearRampToValueAtTime(peak, t0 + start + 0.01);
      gain.gain.exponentialRampToValueAtTime(0.0001, t0 + start + duration);
      osc.connect(gain).connect(output!);
      osc.start(t0 + start);
      osc.stop(t0 + start + duration + 0.05);
      end = Math.max(end, start + duration);
    }
    const ctx = context;
    suspendTimer = setTimeout(() => void ctx.suspend().catch(() => undefined), end * 1000 + 1_500);
    return true;
  } catch {
    return false;
  }
}
