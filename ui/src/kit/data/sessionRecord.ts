// One tracked session as every dashboard page sees it; durations in minutes.

export type SegmentType = 'active' | 'idle' | 'break';

export interface SessionApp {
  id: string;
  name: string;
  minutes: number;
  tracked: number;
  iconKey?: string;
}

export interface SessionSegment {
  /** Clock minutes since the local midnight of the record's date; may pass 1,440 or be negative. */
  start: number;
  minutes: number;
  type: SegmentType;
}

export interface SessionRecord {
  id: string;
  entryId: string;
  date: string;
  projectId: string;
  title: string;
  start: string;
  end: string;
  startMs: number;
  endMs: number;
  duration: number;
  active: number;
  idle: number;
  break: number;
  apps: SessionApp[];
  segments: SessionSegment[];
  note?: string;
  entryType: string;
  isLive: boolean;
}

/** What the tracker window's live snapshot says of the running entry. */
export interface LiveEntrySnapshot {
  id?: string | null;
  startTime: string;
  projectId?: string | null;
  entryType?: 'work' | 'break';
  productive?: number;
  idle?: number;
  break?: number;
}
