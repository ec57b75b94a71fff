// The board's pieces: the candle, the podium, the rows, the join row and the report flag.
import { Flag } from 'lucide-react';
import { Icon } from '../kit/components/icons';
import { Candle } from '../kit/candle/Candle';
import { nameInitials } from './displayName';
import type { BoardRow } from './service';
import { formatBoardValue, spokenBoardValue } from './weeks';

export interface Entry {
  id: string;
  key: string;
  rank: number;
  tied: boolean;
  name: string;
  initials: string;
  country: string;
  you: boolean;
  value: number;
}

export const toEntry = (row: BoardRow): Entry => ({
  id: row.key || `${row.rank}-${row.name}`,
  key: row.key,
  rank: row.rank,
  tied: row.tied,
  name: row.name,
  initials: nameInitials(row.name),
  country: row.country,
  you: row.isMe,
  value: row.minutes,
});

/** The widget's candle, held still: the board's mark beside a row or over an empty podium. */
/** The widget's candle, held still: the board's mark beside a row or over an empty podium. */
export function LeaderboardCandle({ size = 36, lit }: { size?: number; lit: boolean }) {
  return <Candle className={['lb-candle', lit ? 'is-lit' : 'is-out'].join(' ')} size={size} lit={lit} stage={8} animate={false} />;
}

export interface ReportProps {
  reported: ReadonlySet<string>;
  onReport: (entry: Entry) => void;
}

export function ReportNameButton({ entry, reported, onReport }: { entry: Entry } & ReportProps) {
  const done = reported.has(entry.id);
  return (
    <button type="button" className="pr-icon-button lb-report" disabled={done} aria-label={done ? `${entry.name} reported` : `Report the name ${entry.name}`} title={done ? 'Reported' : 'Report this name'} onClick={() => onReport(entry)}>
      {done ? <Icon name="check" size={14} strokeWidth={2} /> : <Flag size={14} aria-hidden />}
    </button>
  );
}

const spokenRank = (e: Entry) => `Rank ${e.rank}${e.tied ? ', tied' : ''}: ${e.name}${e.you ? ', you' : ''}, ${spokenBoardValue(e.value)}`;
const PLINTH = (rank: number) => (rank === 1 ? 120 : rank === 2 ? 92 : 72);

export function LeaderboardPodium({ entries, mode, ...report }: { entries: readonly Entry[]; mode: 'rise' | 'fade' } & ReportProps) {
  const steps = [0, 1, 2].map((i) => entries[i] ?? null);
  const candleAt = steps.findIndex((e) => e?.rank === 1);
  return (
    <ol className={`lb-podium is-${mode}`} aria-label="Top three">
      {steps.map((e, i) =>
        e ? (
          <li key={e.id} className={['lb-step', e.you ? 'is-you' : ''].join(' ')} aria-label={spokenRank(e)}>
            {i === candleAt ? <LeaderboardCandle lit /> : null}
            <span className="lb-avatar">{e.initials}</span>
            <bdi className="lb-name">{e.name}</bdi>
            <span className="lb-sub">{e.you ? 'You' : e.country}</span>
            <span className={e.rank === 1 ? 'lb-value is-first' : 'lb-value'}>{formatBoardValue(e.value)}</span>
            <span className="lb-plinth" style={{ height: PLINTH(e.rank) }}>
              {e.rank}
            </span>
            {!e.you ? <ReportNameButton entry={e} {...report} /> : null}
          </li>
        ) : (
          <li key={`empty-${i}`} className="lb-step is-empty">
            No one yet
            <span className="lb-plinth" style={{ height: PLINTH(i + 1) }} />
          </li>
        ),
      )}
    </ol>
  );
}

export function LeaderboardRow({ entry, top, ...report }: { entry: Entry; top: number } & ReportProps) {
  const width = Math.max(4, Math.min(100, top > 0 ? (entry.value / top) * 100 : 0));
  return (
    <li className={['lb-row', entry.you ? 'is-you' : ''].join(' ')} data-rank={entry.rank}>
      <span className="lb-rank" aria-label={`Rank ${entry.rank}${entry.tied ? ', tied' : ''}`}>
        {entry.tied ? `=${entry.rank}` : entry.rank}
      </span>
      <span className="lb-avatar">{entry.initials}</span>
      <span className="lb-who">
        <bdi className="lb-name">{entry.name}</bdi>
        {entry.country ? <span className="lb-code">{entry.country}</span> : null}
        {entry.you ? <span className="lb-you">You</span> : null}
      </span>
      <span className="lb-bar">
        <span style={{ width: `${width}%` }} />
      </span>
      <span className="lb-value" aria-label={spokenBoardValue(entry.value)}>
        {formatBoardValue(entry.value)}
      </span>
      {entry.you ? <span /> : <ReportNameButton entry={entry} {...report} />}
    </li>
  );
}

export function JoinGhostRow({ onJoin }: { onJoin: () => void }) {
  return (
    <div className="lb-row is-ghost">
      <span className="lb-rank">–</span>
      <span className="lb-avatar" />
      <span className="lb-who">Your place appears here once you join.</span>
      <button type="button" className="pr-button is-primary" onClick={onJoin}>
        Join
      </button>
    </div>
  );
}
