// The journey's state machine: loading, ready, failed and finished, the moves
// between steps and one queue for every save, so snapshots never overtake each
// other. What a move means for the store is the adapter's business.
import type { JourneyAnswers } from '../model/journeyAnswers';
import { JOURNEY_VERSION, type Platform, type StepId } from '../model/journeyConstants';
import { advanceJourney, enterAdjust, jumpToStep, leaveAdjust, stepBack } from '../model/moves';
import type { JourneySnapshot } from '../model/snapshot';
import { userMessage } from './journeyErrors';

export type SaveKind = 'continue' | 'skip' | 'back' | 'jump' | 'stay';

export interface JourneyAdapter {
  load(): Promise<JourneySnapshot>;
  save(snapshot: JourneySnapshot, how: { kind: SaveKind; from: StepId }): Promise<void>;
  finish(answers: JourneyAnswers, step: StepId): Promise<void>;
}

export interface JourneyState {
  phase: 'loading' | 'ready' | 'failed' | 'finished';
  snapshot: JourneySnapshot | null;
  error: string | null;
  errorFix: StepId | null;
  busy: boolean;
}

export const LOAD_TIMEOUT_MS = 15_000;
const SAVE_FAILED = 'Couldn’t save this step. Please try again.';
const FINISH_FAILED = 'Couldn’t finish setting up. Please try again.';

export class JourneyController {
  private state: JourneyState = { phase: 'loading', snapshot: null, error: null, errorFix: null, busy: false };
  private listeners = new Set<(s: JourneyState) => void>();
  private queue: Promise<void> = Promise.resolve();
  private loadToken = 0;
  private disposed = false;

  constructor(
    private readonly adapter: JourneyAdapter,
    private readonly platform: Platform,
    private readonly log: (...args: unknown[]) => void = console.error,
  ) {}

  getState = (): JourneyState => this.state;

  subscribe(listener: (s: JourneyState) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private set(patch: Partial<JourneyState>) {
    this.state = { ...this.state, ...patch };
    if (!this.disposed) for (const l of this.listeners) l(this.state);
  }

  /** Resolves when every save queued so far has run. */
  settled = (): Promise<void> => this.queue;

  private enqueue(task: () => Promise<void>): Promise<void> {
    const run = this.queue.then(task);
    this.queue = run.catch(() => undefined);
    return run;
  }

  dispose() {
    this.disposed = true;
    this.listeners.clear();
  }

  async load(): Promise<void> {
    const token = ++this.loadToken;
    this.set({ phase: 'loading', error: null, errorFix: null, busy: false });
    let timer: ReturnType<typeof setTimeout> | undefined;
    try {
      const timeout = new Promise<never>((_, reject) => {
        timer = setTimeout(() => reject(new Error('Loading the journey timed out')), LOAD_TIMEOUT_MS);
      });
      const snapshot = await Promise.race([this.adapter.load(), timeout]);
      if (token === this.loadToken) this.set({ phase: 'ready', snapshot });
    } catch (err) {
      if (token !== this.loadToken) return;
      this.log('[ONBOARDING] Loading the journey failed:', err);
      this.set({ phase: 'failed' });
    } finally {
      clearTimeout(timer);
    }
  }

  update(patch: Partial<JourneyAnswers> | ((a: JourneyAnswers) => JourneyAnswers)) {
    const snap = this.state.snapshot;
    if (!snap) return;
    const answers = typeof patch === 'function' ? patch(snap.answers) : { ...snap.answers, ...patch };
    this.set({ snapshot: { ...snap, answers }, error: null, errorFix: null });
  }

  next = () => this.forward(false);
  skip = () => this.forward(true);

  private async forward(skip: boolean): Promise<void> {
    const { phase, busy, snapshot } = this.state;
    if (phase !== 'ready' || busy || !snapshot) return;
    const from = snapshot.step;
    const moved = advanceJourney(from, snapshot.answers, this.platform, skip);
    if (!moved.ok) {
      this.set({ error: moved.error, errorFix: moved.fix ?? null });
      return;
    }
    this.set({ busy: true, error: null, errorFix: null });
    if (moved.next === null) {
      try {
        await this.enqueue(() => this.adapter.finish(moved.answers, from));
        this.set({ phase: 'finished', busy: false, snapshot: { ...snapshot, answers: moved.answers } });
      } catch (err) {
        this.log('[ONBOARDING] Finishing the journey failed:', err);
        this.set({ busy: false, error: userMessage(err, FINISH_FAILED) });
      }
      return;
    }
    const next = moved.next;
    try {
      await this.enqueue(() => this.adapter.save({ version: JOURNEY_VERSION, step: next, answers: moved.answers }, { kind: skip ? 'skip' : 'continue', from }));
      // Answers edited while the save ran are kept, with this move's adjustments.
      const latest = this.state.snapshot?.answers ?? moved.answers;
      const answers = latest === snapshot.answers ? moved.answers : enterAdjust(next, leaveAdjust(from, latest));
      this.set({ busy: false, snapshot: { version: JOURNEY_VERSION, step: next, answers } });
    } catch (err) {
      this.log('[ONBOARDING] Saving the step failed:', err);
      this.set({ busy: false, error: userMessage(err, SAVE_FAILED) });
    }
  }

  back() {
    const { phase, busy, snapshot } = this.state;
    if (phase !== 'ready' || busy || !snapshot) return;
    const moved = stepBack(snapshot.step, snapshot.answers, this.platform);
    if (moved) this.moveTo(moved.step, moved.answers, 'back', snapshot.step);
  }

  jump(to: StepId) {
    const { phase, busy, snapshot } = this.state;
    if (phase !== 'ready' || busy || !snapshot || to === snapshot.step) return;
    const moved = jumpToStep(snapshot.step, to, snapshot.answers, this.platform);
    if (moved.step !== snapshot.step) this.moveTo(moved.step, moved.answers, 'jump', snapshot.step);
  }

  checkpoint() {
    const snap = this.state.snapshot;
    if (snap) this.background(snap, 'stay', snap.step);
  }

  private moveTo(step: StepId, answers: JourneyAnswers, kind: SaveKind, from: StepId) {
    const snapshot = { version: JOURNEY_VERSION, step, answers };
    this.set({ snapshot, error: null, errorFix: null });
    this.background(snapshot, kind, from);
  }

  private background(snapshot: JourneySnapshot, kind: SaveKind, from: StepId) {
    this.enqueue(() => this.adapter.save(snapshot, { kind, from })).catch((err) => this.log('[ONBOARDING] A background save failed:', err));
  }
}
