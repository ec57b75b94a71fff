// The worldwide weekly leaderboard: the week's top ten, the own place, joining, renaming, leaving
// and reporting a name.
import '../projects/projects.css';
import './leaderboard.css';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { readReportRecords, useReportRecords, useTimeFormat } from '../kit/data/hooks';
import { currentDayKey } from '../kit/data/ranges';
import type { PageProps } from '../kit/nav/drawerRequest';
import { formatTime } from '../kit/services/timeFormat';
import { nameInitials } from './displayName';
import { JoinGhostRow, LeaderboardCandle, LeaderboardPodium, LeaderboardRow, toEntry, type Entry } from './boardParts';
import { LeaderboardEntryCard, LeaderboardJoinCard, LeaderboardStatePanel } from './cards';
import { joinLeaderboard, leaveLeaderboard, reportLeaderboardName, submitLeaderboardWeeks } from './service';
import { useLeaderboardBoard } from './useLeaderboardBoard';
import { DAY_CAP_HOURS, leaderboardWeeks, weeklySubmissions } from './weeks';

export { toEntry };

export function useLeaderboardWeeks() {
  const today = currentDayKey();
  const hour = new Date().getHours();
  return useMemo(() => leaderboardWeeks(today, hour), [today, hour]);
}

const STATES = {
  'signed-out': { title: 'Sign in to Vantory to see the leaderboard.', text: "The board lives on Vantory's servers, so it needs your account. Vantory's main window asks you to sign in when it starts. Joining is a separate choice, and your tracking works either way." },
  offline: { title: "You're offline.", text: 'The leaderboard needs a connection. Your tracking keeps working in the meantime.' },
  unconfigured: { title: "The leaderboard isn't available here.", text: "This copy of Vantory isn't connected to Vantory's servers, which the board needs. Your tracking works either way." },
  error: { title: "The leaderboard didn't load.", text: 'Something went wrong on our side. Your tracking is unaffected.' },
} as const;

export default function LeaderboardPage({ say }: Pick<PageProps, 'say'>) {
  const weeks = useLeaderboardWeeks();
  const [weekKey, setWeekKey] = useState<'this' | 'last'>('this');
  const week = weeks.find((w) => w.key === weekKey) ?? weeks[0];
  const board = useLeaderboardBoard(week.start);
  const timeFormat = useTimeFormat();
  // The weeks' numbers need each day's active total alone: the store's summary of the two weeks,
  // read only to be sent, so while joined (joining reads them at the press).
  const twoWeeks = { start: weeks[1].start, end: weeks[0].end };
  const [busy, setBusy] = useState(false);
  const [editing, setEditing] = useState(false);
  // Set once a press has swapped the aside's card (joined, saved, cancelled, left), until the new card has
  // taken the focus the old one held (it would otherwise fall to the page's body).
  const [handOff, setHandOff] = useState(false);
  const handedOff = useCallback(() => setHandOff(false), []);
  const [serverProblem, setServerProblem] = useState<string | null>(null);
  const [reported, setReported] = useState<Set<string>>(() => new Set());
  const [pending, setPending] = useState<Entry | null>(null);
  const nameRef = useRef<HTMLInputElement>(null);
  const submittedFor = useRef<string | null>(null);
  const firstShown = useRef(true);
  const { reload, forget } = board;
  const me = board.board?.me;
  const today = weeks[0].end;
  const { records, loading: recordsLoading } = useReportRecords(twoWeeks, { enabled: !!me?.joined });

  // Once per signed-in user while joined: send both weeks, then show the board afresh.
  useEffect(() => {
    if (!board.userId || !me?.joined || recordsLoading || submittedFor.current === board.userId) return;
    submittedFor.current = board.userId;
    void submitLeaderboardWeeks(weeklySubmissions(records, today)).then((r) => {
      if (r.ok || r.reason === 'refused') {
        forget(week.start);
        void reload(week.start);
      }
    });
  }, [board.userId, me?.joined, recordsLoading, records, today, forget, reload, week.start]);

  useEffect(() => setPending(null), [weekKey]);

  const heading = (withSwitch: boolean) => (
    <header className="pr-heading">
      <div>
        <p className="pr-eyebrow">Worldwide · opt-in</p>
        <h1>Leaderboard</h1>
        <p className="pr-subtitle">The week's top ten around the world, by active hours. Nobody appears without joining.</p>
      </div>
      {withSwitch ? (
        <div className="pr-actions">
          <div role="group" aria-label="Week" className="pr-segment">
            {weeks.map((w) => (
              <button key={w.key} type="button" aria-pressed={w.key === weekKey} className={w.key === weekKey ? 'is-active' : ''} onClick={() => setWeekKey(w.key)}>
                {w.label}
              </button>
            ))}
          </div>
          <details className="lb-how">
            <summary>How ranking works</summary>
            <p>One number per person: active hours, the time Vantory sees you use your keyboard or mouse. Idle and breaks never count.</p>
            <p>{`Each day counts at most ${DAY_CAP_HOURS} hours, so leaving a timer running never helps. The week runs Monday to Sunday in each person's own time, and ties share a place.`}</p>
            <p>Names can be pseudonyms, and nobody sees your projects, apps or titles.</p>
          </details>
        </div>
      ) : null}
    </header>
  );

  const state = board.state;
  if (state === 'signed-out' || state === 'unconfigured' || state === 'offline' || state === 'error' || (state !== 'ready' && state !== 'loading')) {
    const key = state === 'signed-out' || state === 'unconfigured' || state === 'offline' ? state : 'error';
    const s = STATES[key];
    return (
      <section className="pr-page lb-page" data-page="leaderboard" data-state={key}>
        {heading(key === 'offline' || key === 'error')}
        <LeaderboardStatePanel
          title={s.title}
          text={s.text}
          action={
            key === 'offline' || key === 'error' ? (
              <button type="button" className="pr-button" onClick={() => void reload()}>
                Try again
              </button>
            ) : undefined
          }
        />
      </section>
    );
  }

  const ready = state === 'ready' && board.board;
  const entries = (board.board?.rows ?? []).map(toEntry);
  const people = board.board?.me.people ?? 0;
  const which = week.key === 'this' ? 'this week' : 'last week';
  const status = board.stale ? 'Not updated' : week.key === 'last' ? 'Ended' : board.board ? `So far · updated ${formatTime(board.board.fetchedAt, timeFormat)}` : 'So far';
  const mode = firstShown.current ? 'rise' : 'fade';
  if (ready) firstShown.current = false;

  const afterChange = async () => {
    forget(week.start);
    await reload(week.start);
  };
  const join = async (value: { name: string; country: string | null }) => {
    setBusy(true);
    setServerProblem(null);
    const renaming = editing;
    const result = await joinLeaderboard(value.name, value.country);
    if (!result.ok) {
      setBusy(false);
      if (result.reason === 'invalid') setServerProblem('That name can’t be used. Try another one.');
      else if (result.reason === 'cooldown') setServerProblem('You can change your name once a day.');
      else say(result.reason === 'offline' ? 'Couldn’t join. Check your connection and try again.' : result.reason === 'signed-out' ? 'Sign in to Vantory to join the leaderboard.' : 'Couldn’t join the leaderboard. Try again in a moment.');
      return;
    }
    if (!renaming) {
      const read = await readReportRecords(twoWeeks).catch(() => null);
      if (read) {
        submittedFor.current = board.userId;
        await submitLeaderboardWeeks(weeklySubmissions(read, today));
      }
    }
    await afterChange();
    setBusy(false);
    setEditing(false);
    setHandOff(true);
    say(renaming ? `You appear as ${value.name} now.` : `You’re on the leaderboard as ${value.name}.`);
  };
  const leave = async () => {
    setBusy(true);
    const result = await leaveLeaderboard();
    setBusy(false);
    if (!result.ok) {
      say(result.reason === 'offline' ? 'Couldn’t leave. Check your connection and try again.' : 'Couldn’t leave the leaderboard. Try again in a moment.');
      return;
    }
    submittedFor.current = null;
    await afterChange();
    setHandOff(true);
    say('You left the leaderboard. Your entry was removed.');
  };
  const askReport = (entry: Entry) => {
    if (!me?.joined) say('Join the leaderboard to report a name.');
    else if (me.hidden) say('You can’t report names while your entry is hidden.');
    else setPending(entry);
  };
  const confirmReport = async () => {
    if (!pending?.key) return;
    setBusy(true);
    const result = await reportLeaderboardName(pending.key);
    setBusy(false);
    const entry = pending;
    setPending(null);
    if (!result.ok) say(result.reason === 'offline' ? 'Couldn’t send the report. Check your connection and try again.' : 'Couldn’t send the report. Try again in a moment.');
    else if (!result.value) {
      say('That report didn’t go through. The name may have changed since the board loaded, or you’ve sent 10 reports today.');
      void reload(week.start);
    } else {
      setReported((s) => new Set([...s, entry.id]));
      say(`Thanks. “${entry.name}” is reported. A name three people report is hidden.`);
    }
  };

  const report = { reported, onReport: askReport };
  const thin = entries.length < 3;
  const listed = thin ? entries : entries.slice(3);
  const top = entries[0]?.value ?? 0;
  const lastRank = entries.length ? entries[entries.length - 1].rank : 0;
  const yourSlot = () => {
    if (!me?.joined) return <JoinGhostRow onJoin={() => nameRef.current?.focus()} />;
    if (me.hidden) return <p className="lb-slot">{me.hiddenReason === 'moderator' ? 'Your entry is hidden from the board.' : 'Your entry is hidden after reports.'}</p>;
    if (entries.some((e) => e.you)) return <p className="lb-slot">{`You're listed above as ${me.name}.`}</p>;
    if (me.rank === null || me.minutes === 0) return <p className="lb-slot">{week.key === 'this' ? 'Your place appears once you have active time this week.' : 'You had no active time on the board last week.'}</p>;
    const between = me.rank - lastRank - 1;
    return (
      <>
        {between > 0 ? <p className="lb-between">{`${between} more ${between === 1 ? 'person' : 'people'}`}</p> : null}
        <ol className="lb-rows">
          <LeaderboardRow entry={{ id: 'me', key: '', rank: me.rank, tied: false, name: me.name, initials: nameInitials(me.name), country: me.country, you: true, value: me.minutes }} top={top} {...report} />
        </ol>
      </>
    );
  };

  return (
    <section className="pr-page lb-page" data-page="leaderboard" data-state={ready ? 'ready' : 'loading'}>
      {heading(true)}
      <div className="lb-layout">
        <section className="lb-board" aria-busy={!ready}>
          <div hidden={!ready}>
            <header className="lb-board-head">
              <h2>{week.key === 'this' ? 'Around the world, this week.' : 'Around the world, last week.'}</h2>
              <p>{`${week.longRange} · ${people} ${people === 1 ? 'person' : 'people'} on the board · active hours, capped at ${DAY_CAP_HOURS}h a day`}</p>
              <span className="pr-chip">{status}</span>
            </header>
            {thin ? (
              <div className="lb-thin">
                <LeaderboardCandle lit />
                <p>The podium fills once three people have joined.</p>
                <p>{`${entries.length} of 3 ${which}. Everyone who joins is listed below.`}</p>
              </div>
            ) : (
              <LeaderboardPodium entries={entries.slice(0, 3)} mode={mode} {...report} />
            )}
            <ol className="lb-rows" aria-label={thin ? `Everyone ${which}` : 'Places 4 to 10'}>
              {listed.map((e) => (
                <LeaderboardRow key={e.id} entry={e} top={top} {...report} />
              ))}
            </ol>
            {yourSlot()}
            {pending ? (
              <div className="lb-confirm" role="group" aria-label="Report a name">
                <p>{`Report the name “${pending.name}”? Reports can’t be taken back, and a name three people report is hidden from the board.`}</p>
                <button type="button" className="pr-button" onClick={() => setPending(null)}>
                  Cancel
                </button>
                <button type="button" className="pr-button is-danger" disabled={busy} onClick={() => void confirmReport()}>
                  {busy ? 'Reporting…' : 'Report'}
                </button>
              </div>
            ) : (
              <p className="pr-footnote">Names are each member's own choice. Report one with its flag: a name three people report is hidden.</p>
            )}
          </div>
        </section>
        <aside className="lb-aside">
          {ready && me ? (
            !me.joined || editing ? (
              <LeaderboardJoinCard
                key={editing ? 'rename' : 'join'}
                name={editing ? me.name : ''}
                country={editing ? me.country : ''}
                editing={editing}
                busy={busy}
                serverProblem={serverProblem}
                onSubmit={(v) => void join(v)}
                onCancel={() => {
                  setEditing(false);
                  setServerProblem(null);
                  setHandOff(true);
                }}
                nameRef={nameRef}
                focusOnMount={editing || handOff}
                onFocused={handedOff}
              />
            ) : (
              <LeaderboardEntryCard name={me.name} country={me.country} hidden={me.hidden} hiddenReason={me.hiddenReason} busy={busy} onEdit={() => setEditing(true)} onLeave={() => void leave()} focusOnMount={handOff} onFocused={handedOff} />
            )
          ) : null}
          <section className="pr-card">
            <h3>Never ranked.</h3>
            <p>Idle time, breaks, pay, rates and the productivity score. No streaks, no badges. Just the week.</p>
          </section>
          <p className="pr-footnote">Joining is personal and off until you say yes. Leave any time and your entry is removed right away.</p>
        </aside>
      </div>
    </section>
  );
}
