// The short practice session the lessons start: at most one time entry of its
// own, on the real tracker, remembered in the practice record so a restart
// finds it again.
import type { TimeEntry } from '../../kit/data/records';
import { JourneyUserError } from './journeyErrors';

export interface PracticeTracking {
  isTracking(): boolean;
  currentEntry(): TimeEntry | null;
  inFlight(): boolean;
  activeProjectId(): string | null;
  activeTemplateId(): string | null;
  startTracking(projectId: string | null, templateId: string | null): Promise<unknown>;
  startBreak(projectId: string | null, templateId: string | null): Promise<unknown>;
  stopTracking(): Promise<unknown>;
  /** Seconds of the current session so far. */
  liveSeconds(): number;
  readRunning(): Promise<TimeEntry | null>;
}

export interface PracticeIntent {
  projectId?: string | null;
  templateId?: string | null;
}

export interface PracticeView {
  running: boolean;
  onBreak: boolean;
  external: boolean;
  busy: boolean;
  seconds: number;
}

const msg = {
  inFlight: 'Tracking is updating. Try again in a moment.',
  consent: 'Accept the current data collection notice before starting.',
  another: 'A session is already running. Finish it from the tray or tracking panel first.',
  notStarted: 'The session did not start. Please try again.',
  stillOther: 'That session is still running. Please try again.',
  different: 'A different session is running. Finish it from the tray or tracking panel first.',
  none: 'Start a practice session first.',
  noBreak: 'The break did not start. Please try again.',
  stillRunning: 'The session is still running. Please try Stop again.',
};

export class PracticeSession {
  private entryId: string | null;
  private seconds: number;
  private pending = 0;
  private listeners = new Set<() => void>();

  constructor(
    private readonly tracking: PracticeTracking,
    private readonly remember: (entryId: string | null, seconds: number) => Promise<void>,
    private readonly hasConsent: () => boolean,
    initial: { entryId: string | null; seconds: number },
  ) {
    this.entryId = initial.entryId;
    this.seconds = initial.seconds;
  }

  subscribe(l: () => void): () => void {
    this.listeners.add(l);
    return () => this.listeners.delete(l);
  }
  private changed() {
    for (const l of this.listeners) l();
  }

  adopt(entryId: string) {
    this.entryId = entryId;
    this.changed();
  }

  view(): PracticeView {
    const t = this.tracking;
    const current = t.currentEntry();
    const running = !!this.entryId && t.isTracking() && current?.id === this.entryId;
    return {
      running,
      onBreak: running && current?.entry_type === 'break',
      external: t.isTracking() && !running && this.pending === 0 && !t.inFlight(),
      busy: this.pending > 0,
      seconds: this.seconds + (running ? t.liveSeconds() : 0),
    };
  }

  accumulated = () => this.seconds;

  private async op<T>(body: () => Promise<T>): Promise<T> {
    this.pending++;
    this.changed();
    try {
      return await body();
    } finally {
      this.pending--;
      this.changed();
    }
  }

  private refuseUnlessReady() {
    if (this.tracking.inFlight()) throw new JourneyUserError(msg.inFlight);
    if (!this.hasConsent()) throw new JourneyUserError(msg.consent);
  }

  private async begin(intent: PracticeIntent) {
    const t = this.tracking;
    await t.startTracking(intent.projectId ?? t.activeProjectId(), intent.templateId ?? t.activeTemplateId());
    const entry = await t.readRunning();
    if (!entry || entry.entry_type === 'break') throw new JourneyUserError(msg.notStarted);
    this.entryId = entry.id;
    await this.remember(this.entryId, this.seconds);
  }

  start(intent: PracticeIntent = {}) {
    return this.op(async () => {
      this.refuseUnlessReady();
      if (await this.tracking.readRunning()) throw new JourneyUserError(msg.another);
      await this.begin(intent);
    });
  }

  takeOver(intent: PracticeIntent = {}) {
    return this.op(async () => {
      this.refuseUnlessReady();
      const running = await this.tracking.readRunning();
      if (running && running.id === this.entryId) return;
      if (running) {
        await this.tracking.stopTracking();
        if (await this.tracking.readRunning()) throw new JourneyUserError(msg.stillOther);
      }
      await this.begin(intent);
    });
  }

  takeBreak() {
    return this.op(async () => {
      const t = this.tracking;
      const running = await t.readRunning();
      if (!running) throw new JourneyUserError(msg.none);
      if (running.id !== this.entryId) throw new JourneyUserError(msg.different);
      if (running.entry_type === 'break') return;
      const live = t.liveSeconds();
      await t.startBreak(running.project_id ?? null, running.template_id ?? null);
      const now = await t.readRunning();
      if (!now || now.entry_type !== 'break' || now.id === running.id) throw new JourneyUserError(msg.noBreak);
      this.seconds += live;
      this.entryId = now.id;
      await this.remember(this.entryId, this.seconds);
    });
  }

  stop() {
    return this.op(async () => {
      const t = this.tracking;
      const running = await t.readRunning();
      if (!running) {
        this.entryId = null;
        await this.remember(null, this.seconds);
        return;
      }
      if (running.id !== this.entryId) throw new JourneyUserError(msg.different);
      const live = t.liveSeconds();
      await t.stopTracking();
      if (await t.readRunning()) throw new JourneyUserError(msg.stillRunning);
      this.seconds += live;
      this.entryId = null;
      await this.remember(null, this.seconds);
    });
  }

  /** Stops the practice when it is the running session; anything else is left alone. */
  async stopIfRunning() {
    if (this.view().running) await this.stop();
  }
}
