// The gallery's story cards: a live session, a project, top applications,
// billable clarity, the peak focus window, context switching and the Friday dip.
import { useState } from 'react';
import { Bar, BarChart, Cell, XAxis } from 'recharts';
import { C, Card, PlainCard, tip, Toggle } from './chartKit';
import { billable, energy, postMeetingSwitches, redesignApps, sessionActivity, topApplications } from './sampleData';

const pct = (n: number) => `${n}%`;

function ShareBar({ label, share, color, value }: { label: string; share: number; color: string; value: string }) {
  return (
    <div className="dev-share" title={`${label}: ${value}`}>
      <span>
        <span className="dev-dot" style={{ background: color }} aria-hidden />
        {label}
      </span>
      <strong>{value}</strong>
      <span className="dev-share-track">
        <span style={{ width: pct(share), background: color }} />
      </span>
    </div>
  );
}

export function StoryCards() {
  const [appsAs, setAppsAs] = useState<'List' | 'Bars'>('List');
  const most = Math.max(...topApplications.map((a) => a.hours));
  const spike = postMeetingSwitches.filter((s) => s.alert);
  const average = Math.round(postMeetingSwitches.reduce((s, x) => s + x.switches, 0) / postMeetingSwitches.length);
  return (
    <>
      <PlainCard title="Current Session" subtitle="Tracking active" actions={<span className="dev-pill">78</span>}>
        {sessionActivity.map((row) => (
          <div key={row.name} className="dev-activity" aria-label={row.name}>
            <span>{row.name}</span>
            <span className="dev-bars">
              {row.bars.map((v, i) => (
                <span key={i} title={`${row.name}: ${v}`} style={{ height: pct(v * 10), background: C.a }} />
              ))}
            </span>
          </div>
        ))}
        <div className="dev-flow" aria-hidden />
        <p>Flow state detected</p>
      </PlainCard>
      <PlainCard title="Website Redesign" subtitle="Active - 42h logged">
        {redesignApps.map((a) => (
          <ShareBar key={a.name} label={a.name} share={a.share} color={a.color} value={pct(a.share)} />
        ))}
        <div className="dev-tiles">
          <span>
            <strong>42h</strong> Logged
          </span>
          <span>
            <strong>81</strong> Focus
          </span>
          <span>
            <strong>18</strong> Sessions
          </span>
        </div>
        <p>$3,780 billable</p>
      </PlainCard>
      {appsAs === 'List' ? (
        <PlainCard title="Top Applications" subtitle="Global usage - Last 7 days" actions={<Toggle options={['List', 'Bars'] as const} value={appsAs} onChange={setAppsAs} />}>
          {topApplications.map((a) => (
            <ShareBar key={a.name} label={a.name} share={Math.round((a.hours / most) * 100)} color={a.color} value={`${a.hours}h`} />
          ))}
        </PlainCard>
      ) : (
        <Card title="Top Applications" subtitle="Global usage - Last 7 days" actions={<Toggle options={['List', 'Bars'] as const} value={appsAs} onChange={setAppsAs} />}>
          <BarChart data={topApplications}>
            <XAxis dataKey="name" />
            {tip}
            <Bar dataKey="hours" name="Hours">
              {topApplications.map((a) => (
                <Cell key={a.name} fill={a.color} />
              ))}
            </Bar>
          </BarChart>
        </Card>
      )}
      <PlainCard title="Billable Clarity" subtitle="Tracked this week">
        <p>
          <strong>{billable.totalHours}h</strong> <span className="dev-pill">{billable.lift}</span>
        </p>
        <ShareBar label="Billable" share={billable.coverage} color={C.c} value={pct(billable.coverage)} />
        {billable.projects.map((p) => (
          <ShareBar key={p.name} label={p.name} share={Math.round((p.hours / billable.totalHours) * 100)} color={p.color} value={`${p.hours}h`} />
        ))}
      </PlainCard>
      <PlainCard title="Peak Focus Window" subtitle="Deep work analysis">
        <p>
          <strong>9:30 AM – 11:45 AM</strong>
        </p>
        <div className="dev-share-track dev-morning" title="Peak focus: 9:30 AM – 11:45 AM">
          {/* A 6 AM – 12 PM track: 9:30 starts at 58 %, 2 h 15 m spans 38 %. */}
          <span style={{ marginLeft: '58%', width: '38%', background: C.a }} />
        </div>
        <div className="dev-tiles">
          <span>
            <strong>2h 15m</strong> Block length
          </span>
          <span>
            <strong>5 days</strong> Streak
          </span>
        </div>
      </PlainCard>
      <Card
        title="Context Switching"
        subtitle="Post-meeting impact"
        footer={
          <p>
            Spike window {spike[0].slot}–{spike[spike.length - 1].slot} · average {average} switches
          </p>
        }
      >
        <BarChart data={postMeetingSwitches}>
          <XAxis dataKey="slot" />
          {tip}
          <Bar dataKey="switches" name="Switches">
            {postMeetingSwitches.map((s) => (
              <Cell key={s.slot} fill={s.alert ? '#EF4C45' : '#8A8F98'} className={s.alert ? 'dev-alert' : undefined} />
            ))}
          </Bar>
        </BarChart>
      </Card>
      <Card title="Friday Energy Dip" subtitle="Weekly trend" footer={<p>Fridays run {energy[0].energy - energy[1].energy}% below Mondays.</p>}>
        <BarChart data={energy}>
          <XAxis dataKey="day" />
          {tip}
          <Bar dataKey="energy" name="Energy">
            {energy.map((d, i) => (
              <Cell key={d.day} fill={i === 0 ? C.c : C.d} />
            ))}
          </Bar>
        </BarChart>
      </Card>
    </>
  );
}
