// The charts lab: a gallery of chart cards with fixed sample data, and cards
// computed from the user's own entries. Loaded only with this page, so the
// charting library stays out of every other window's code.
import { useEffect, useState } from 'react';
import { Area, AreaChart, Bar, BarChart, CartesianGrid, Cell, ComposedChart, Line, LineChart, Pie, PieChart, PolarAngleAxis, PolarGrid, Radar, RadarChart, RadialBar, RadialBarChart, XAxis, YAxis } from 'recharts';
import { C, Card, tip, Toggle } from './chartKit';
import type { AppEntrySummaryRow, TimeEntry } from '../../kit/data/records';
import { localData } from '../../kit/data/localData';
import { legacyDuration } from '../../legacy/legacyFigures';
import { LAB_RANGES, labRange } from './liveCards';
import { LiveCards } from './LiveCards';
import { StoryCards } from './StoryCards';
import { appDistribution, heat, HEAT_ROWS, monthly, projectSplit, skills, weekly, WEEKDAYS } from './sampleData';
import '../dev.css';

// Chart elements several cards draw with other data (elements, not components:
// the responsive container sizes its direct child).
const slices = (data: { name: string; value: number; color: string }[], inner: number) => (
  <PieChart>
    {tip}
    <Pie data={data} dataKey="value" nameKey="name" innerRadius={inner} outerRadius={80}>
      {data.map((p) => (
        <Cell key={p.name} fill={p.color} />
      ))}
    </Pie>
  </PieChart>
);

const radar = (series: { key: 'you' | 'team'; name: string; color: string }[]) => (
  <RadarChart data={skills}>
    <PolarGrid />
    <PolarAngleAxis dataKey="skill" />
    {tip}
    {series.map((r) => (
      <Radar key={r.key} dataKey={r.key} name={r.name} stroke={r.color} fill={r.color} fillOpacity={0.35} />
    ))}
  </RadarChart>
);

const radial = (data: { name: string; value: number; fill: string }[], inner: string) => (
  <RadialBarChart innerRadius={inner} outerRadius="100%" data={data} startAngle={90} endAngle={-270}>
    {tip}
    <RadialBar dataKey="value" background />
  </RadialBarChart>
);

function Heatmap() {
  const max = Math.max(...heat.flat());
  return (
    <section className="dev-card dev-chart-card" aria-label="Heatmap">
      <h3>Heatmap</h3>
      <p>Peak focus hours</p>
      <div className="dev-heat">
        <span />
        {WEEKDAYS.map((d) => (
          <span key={d}>{d}</span>
        ))}
        {HEAT_ROWS.map((row, r) => [
          <span key={row}>{row}</span>,
          ...WEEKDAYS.map((d, c) => <span key={`${row}-${d}`} data-value={heat[r][c]} title={`${heat[r][c]} blocks`} style={{ background: `color-mix(in srgb, ${C.a} ${Math.round((heat[r][c] / max) * 100)}%, transparent)` }} />),
        ])}
      </div>
    </section>
  );
}

function Gallery() {
  const [months, setMonths] = useState<'6M' | '12M'>('6M');
  const [grouping, setGrouping] = useState<'Grouped' | 'Stacked'>('Grouped');
  const [highlight, setHighlight] = useState('Jun');
  const glow = { filter: 'drop-shadow(0 0 6px currentColor)' };
  return (
    <div className="dev-chart-grid">
      <StoryCards />
      <Card title="Glowing Line Chart" subtitle="Monthly focus vs recovery">
        <LineChart data={monthly}>
          <XAxis dataKey="month" />
          {tip}
          <Line dataKey="focus" name="Focus" stroke={C.a} dot={false} style={glow} />
          <Line dataKey="recovery" name="Recovery" stroke={C.b} dot={false} style={glow} />
        </LineChart>
      </Card>
      <Card title="Pinging Dot Chart" subtitle="Weekly momentum">
        <LineChart data={weekly}>
          <XAxis dataKey="day" />
          {tip}
          <Line dataKey="momentum" name="Momentum" stroke={C.c} dot={(p: { cx?: number; cy?: number; index?: number }) => (p.index === weekly.length - 1 ? <circle key="ping" className="dev-ping" cx={p.cx} cy={p.cy} r={5} fill={C.c} /> : <g key={p.index} />)} />
        </LineChart>
      </Card>
      <Card title="Number Dot Chart" subtitle="Signal per day">
        <LineChart data={weekly}>
          <XAxis dataKey="day" />
          {tip}
          <Line dataKey="signal" name="Signal" stroke={C.d} label={{ position: 'top' }} />
        </LineChart>
      </Card>
      <Card title="Triple Line Chart" subtitle="Focus, switching, recovery">
        <LineChart data={monthly}>
          <XAxis dataKey="month" />
          {tip}
          <Line dataKey="focus" name="Focus" stroke={C.a} dot={false} />
          <Line dataKey="switching" name="Switching" stroke={C.b} dot={false} />
          <Line dataKey="recovery" name="Recovery" stroke={C.c} dot={false} />
        </LineChart>
      </Card>
      <Card title="Smooth Area Chart" subtitle="Deep work intensity">
        <AreaChart data={monthly}>
          <XAxis dataKey="month" />
          {tip}
          <Area type="monotone" dataKey="focus" name="Deep work" stroke={C.a} fill={C.a} fillOpacity={0.3} />
        </AreaChart>
      </Card>
      <Card title="Stacked Area Chart" subtitle="Deep vs recovery">
        <AreaChart data={monthly}>
          <XAxis dataKey="month" />
          {tip}
          <Area type="monotone" stackId="1" dataKey="focus" name="Deep" stroke={C.a} fill={C.a} fillOpacity={0.4} />
          <Area type="monotone" stackId="1" dataKey="recovery" name="Recovery" stroke={C.b} fill={C.b} fillOpacity={0.4} />
        </AreaChart>
      </Card>
      <Card title="Gradient Bar Chart" subtitle="Monthly total hours" actions={<Toggle options={['6M', '12M'] as const} value={months} onChange={setMonths} />}>
        <BarChart data={monthly.slice(months === '6M' ? -6 : 0)}>
          <XAxis dataKey="month" />
          {tip}
          <Bar dataKey="hours" name="Hours" fill={C.a} radius={[6, 6, 0, 0]} />
        </BarChart>
      </Card>
      <Card title="Highlight Bar Chart">
        <BarChart data={monthly} onMouseMove={(s) => s?.activeLabel !== undefined && setHighlight(String(s.activeLabel))}>
          <XAxis dataKey="month" />
          {tip}
          <Bar dataKey="hours" name="Hours">
            {monthly.map((m) => (
              <Cell key={m.month} fill={m.month === highlight ? C.a : '#8A8F98'} />
            ))}
          </Bar>
        </BarChart>
      </Card>
      <Card title="Grouped Bars" subtitle="Design, build, comms" actions={<Toggle options={['Grouped', 'Stacked'] as const} value={grouping} onChange={setGrouping} />}>
        <BarChart data={monthly.slice(-6)}>
          <XAxis dataKey="month" />
          {tip}
          {(['design', 'build', 'comms'] as const).map((k, i) => (
            <Bar key={k} dataKey={k} name={k[0].toUpperCase() + k.slice(1)} fill={[C.a, C.b, C.c][i]} stackId={grouping === 'Stacked' ? 's' : undefined} />
          ))}
        </BarChart>
      </Card>
      <Card title="Stacked Bars" subtitle="Billable vs admin">
        <BarChart data={monthly.slice(-6)}>
          <XAxis dataKey="month" />
          {tip}
          <Bar dataKey="billable" name="Billable" stackId="s" fill={C.c} />
          <Bar dataKey="admin" name="Admin" stackId="s" fill={C.d} />
        </BarChart>
      </Card>
      <Card title="Composed Chart" subtitle="Total hours + trend">
        <ComposedChart data={monthly}>
          <CartesianGrid strokeDasharray="3 3" />
          <XAxis dataKey="month" />
          <YAxis />
          {tip}
          <Bar dataKey="hours" name="Hours" fill={C.b} />
          <Line dataKey="trend" name="Trend" stroke={C.a} dot={false} />
        </ComposedChart>
      </Card>
      <Card title="Context Switch Rate" subtitle="Context switches per day">
        <BarChart data={weekly}>
          <XAxis dataKey="day" />
          {tip}
          <Bar dataKey="switches" name="Switches" fill={C.d} />
        </BarChart>
      </Card>
      <Card title="Donut Chart" subtitle="Project split">
        {slices(projectSplit, 50)}
      </Card>
      <Card title="Pie Chart" subtitle="App distribution">
        {slices(appDistribution, 0)}
      </Card>
      <Card title="Radar Chart" subtitle="Skill balance">
        {radar([{ key: 'you', name: 'You', color: C.a }])}
      </Card>
      <Card title="Radar Chart (Dual)" subtitle="You vs team">
        {radar([
          { key: 'you', name: 'You', color: C.a },
          { key: 'team', name: 'Team', color: C.b },
        ])}
      </Card>
      <Card title="Radial Progress" subtitle="Weekly focus score">
        {radial([{ name: 'Focus score', value: 78, fill: C.a }], '70%')}
      </Card>
      <Card title="Radial Rings" subtitle="Top apps share">
        {radial(
          appDistribution.map((a) => ({ ...a, fill: a.color })),
          '30%',
        )}
      </Card>
      <Card title="Sparkline" subtitle="Daily micro trend">
        <LineChart data={weekly}>
          {tip}
          <Line dataKey="momentum" name="Trend" stroke={C.b} dot={false} strokeWidth={2} />
        </LineChart>
      </Card>
      <Heatmap />
    </div>
  );
}

export default function ChartsLabPage({ onNavigate }: { onNavigate: (page: string) => void }) {
  const [days, setDays] = useState(14);
  const [entries, setEntries] = useState<TimeEntry[] | null>(null);
  const [summary, setSummary] = useState<AppEntrySummaryRow[]>([]);
  const [range, setRange] = useState(() => labRange(14, new Date()));
  useEffect(() => {
    const next = labRange(days, new Date());
    setRange(next);
    let live = true;
    localData
      .getTimeEntriesRange(next.startKey, next.endKey)
      .then((rows) => live && setEntries(rows))
      .catch((err: unknown) => console.error('[CHARTS_LAB] Failed to load data', err));
    localData
      .getAppEntriesSummary({ scope: 'all', groupByWindow: false, startDate: next.startKey, endDate: next.endKey })
      .then((rows) => live && setSummary(rows))
      .catch((err: unknown) => console.error('[CHARTS_LAB] Failed to load data', err));
    return () => {
      live = false;
    };
  }, [days]);
  const total = (entries ?? []).reduce((s, e) => s + e.productive_time + e.idle_time + e.break_time, 0);
  return (
    <div className="dev-page">
      <header className="dev-header">
        <div>
          <h1>Charts Lab</h1>
          <p>Design playground for advanced data visuals. Sample data fills gaps.</p>
        </div>
        <div className="dev-row">
          <select aria-label="Range" value={days} onChange={(e) => setDays(Number(e.target.value))}>
            {LAB_RANGES.map((r) => (
              <option key={r.days} value={r.days}>
                {r.label}
              </option>
            ))}
          </select>
          <button type="button" onClick={() => onNavigate('dashboard')}>
            Back to Dashboard
          </button>
        </div>
      </header>
      <section>
        <h2>Charts Library</h2>
        <p>Interactive chart arsenal in Vantory style.</p>
        <p>All charts are live and hoverable with sample data for fast visual iteration.</p>
        <Gallery />
      </section>
      <section aria-label="Live cards">
        {entries === null ? <p>Loading chart data...</p> : entries.length === 0 ? <p>No live entries found in this range. Sample charts remain available.</p> : <p>{legacyDuration(total)} tracked in this range.</p>}
        <div className="dev-chart-grid">{entries && <LiveCards entries={entries} summary={summary} keys={range.keys} />}</div>
      </section>
    </div>
  );
}
