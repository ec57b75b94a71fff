// Stand-in for the current dashboard, loaded lazily in the dashboard window.
// The dashboard issue replaces this file.
export default function DashboardRoot({ page }: { page?: string }) {
  return (
    <main className="dashboard-standin" data-page={page ?? 'dashboard'}>
      <h1>Dashboard</h1>
    </main>
  );
}
